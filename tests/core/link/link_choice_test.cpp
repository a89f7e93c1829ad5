/*
 * Checks how the text of the link box gives a direct, GPRS or dialled link. Text that is not
 * exactly one of the mode names is taken as a number to dial, so "модем GPRS " with a blank at its
 * end becomes a dialled link that is refused.
 */
#include "link/link_choice.h"
#include "qlm_error.h"

#include <gtest/gtest.h>

TEST(LinkChoice, TheBoxTextsGiveTheirKind)
{
    struct Case {
        const char* text;
        LinkKind kind;
        const char* number;
        bool refused;
    } const cases[] = {
        {"нет модема", LinkKind::Direct, "", false},
        {"модем GPRS(TCP/IP)", LinkKind::Gprs, "", false},
        {"модем GPRS", LinkKind::Gprs, "", false}, // as older phone books spell it
        {"101 Иванов", LinkKind::Dialled, "101", false},
        {"8 (916) 123-45-67", LinkKind::Dialled, "89161234567", false},
        {"модем GPRS ", LinkKind::Dialled, "", true},
        {"", LinkKind::Dialled, "", true},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        const LinkChoice link = LinkChoiceOf(text);
        EXPECT_EQ(link.kind, c.kind);
        EXPECT_EQ(link.text, text);
        EXPECT_EQ(link.Dials(), c.kind == LinkKind::Dialled);
        EXPECT_EQ(link.ThroughModem(), c.kind != LinkKind::Direct);
        EXPECT_EQ(link.Refusal().has_value(), c.refused);
        // Number() throws for a refused link. For direct and GPRS links it is not called, since
        // they have no number to dial.
        if (c.refused)
            EXPECT_THROW(link.Number(), QlmError);
        else if (link.Dials())
            EXPECT_EQ(link.Number(), QString::fromUtf8(c.number));
    }
}

/*
 * Checks how a typed text is split into the number to dial and a note, and which message it gets
 * when it cannot be dialled. ParseDialText reports a refusal in its error field, while
 * CheckedDialText raises the same message as a QlmError. The expected messages are built by the
 * helpers below, so a change of wording is made in one place here.
 */
#include "protocol/dial_text.h"
#include "qlm_error.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

// The typed text is written into this message, so it fits only the case "9 W 1234567".
const QString Unclear = QStringLiteral("В \"9 W 1234567\" неясно, относится ли \"W\" к номеру телефона или к примечанию: "
                                       "отделите примечание знаком \";\"");
const QString NoNumber = QStringLiteral("Не указан номер телефона модема");

QString NotDialled(const QString& typed, const QString& character)
{
    // Both values go in through one call of arg, so a percent sign in the typed text could not be
    // taken for a place to fill.
    return QStringLiteral("\"%1\" не является номером телефона: знак \"%2\" не набирается "
                          "(набираются цифры и + * # , W P T)")
        .arg(typed, character);
}

// The message quotes the text as typed, but the limit of 12 applies to what is left once blanks,
// dashes and brackets are dropped.
QString TooLong(const QString& typed)
{
    return QStringLiteral("\"%1\" не является номером телефона: модем набирает не больше 12 знаков").arg(typed);
}

} // namespace

TEST(DialText, NumberAndNote)
{
    // After one blank a word that cannot be dialled starts the note, even when its first letter is
    // a dialling sign, as in "Tver". A tab, a semicolon or two blanks start the note whatever
    // follows, so "2nd floor" may begin with a digit. "+79161234567" has exactly the 12 characters
    // allowed.
    const struct {
        const char* name;
        QString text;
        QString number;
        QString note;
    } cases[] = {
        {"a number", "89161234567", "89161234567", ""},
        {"blanks, dashes and brackets dropped", "8 (916) 123-45-67", "89161234567", ""},
        {"a name after the number", "89161234567 Иванов", "89161234567", "Иванов"},
        {"a note of several words", "8 (916) 123-45-67 Иванов И.И., насосная", "89161234567",
         "Иванов И.И., насосная"},
        {"a Latin name", "101 Tver office", "101", "Tver office"},
        {"a note after a tab", "101\t2-й этаж", "101", "2-й этаж"},
        {"a note after \";\", never dialled", "101;ATZ", "101", "ATZ"},
        {"\";\" and a blank", "101; склад", "101", "склад"},
        {"\";\" at the end", "101;", "101", ""},
        {"a note after two blanks", "101  2nd floor", "101", "2nd floor"},
        {"blanks before the number", "  101", "101", ""},
        {"a blank after the number", "101 ", "101", ""},
        {"a no-break space", "8\u00A0916\u00A01234567", "89161234567", ""},
        {"twelve characters", "+7 916 123-45-67", "+79161234567", ""},
        {"the dialling signs", "*99#", "*99#", ""},
        {"a pause and a tone switch", "9,W123P4T5", "9,W123P4T5", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DialText dial = ParseDialText(c.text);
        EXPECT_EQ(dial.error, QString());
        EXPECT_TRUE(dial.Dialable());
        EXPECT_EQ(dial.number, c.number);
        EXPECT_EQ(dial.note, c.note);
    }
}

TEST(DialText, TextsThatCannotBeDialled)
{
    // With a single blank, the 2 of "2nd" still counts as part of the number, and the n is
    // refused. U+010D and U+0430 end in the bytes of CR and of the digit 0, so cutting characters
    // to 8 bits would let them through as those. A CR is named by its code because it cannot be
    // seen, and a character beyond 16 bits must be quoted whole, not as half a pair.
    const struct {
        const char* name;
        QString text;
        QString error;
    } cases[] = {
        {"nothing", "", NoNumber},
        {"blanks only", "   ", NoNumber},
        {"signs that are dropped only", "-()-", NoNumber},
        {"a note with no number before it", ";101", NoNumber},
        {"a tab first", "\t101", NoNumber},
        {"a letter inside the number", "101 2nd floor", NotDialled("101 2nd floor", "n")},
        {"a character whose low byte is CR", "101\u010DATZ", NotDialled("101\u010DATZ", "\u010D")},
        {"a CR itself", "101\r5", NotDialled("101\r5", "U+000D")},
        {"a Cyrillic letter whose low byte is a digit", "10\u0430", NotDialled("10\u0430", "\u0430")},
        {"Cyrillic at the start", "Иванов 101", NotDialled("Иванов 101", "И")},
        {"a mode text that differs by a blank", "нет модема ", NotDialled("нет модема", "н")},
        {"a decimal point", "101.5", NotDialled("101.5", ".")},
        {"a lower-case pause", "8916w123", NotDialled("8916w123", "w")},
        {"a character beyond 16 bits", "101\U0001F4DE", NotDialled("101\U0001F4DE", "\U0001F4DE")},
        {"16 digits", "1234567890123456", TooLong("1234567890123456")},
        {"13 digits after the dashes go", "8 (916) 123-45-67-89", TooLong("8 (916) 123-45-67-89")},
        {"16 digits with a note", "1234567890123456 Иванов", TooLong("1234567890123456 Иванов")},
        {"a pause or a note", "9 W 1234567", Unclear},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DialText dial = ParseDialText(c.text);
        EXPECT_FALSE(dial.Dialable());
        EXPECT_EQ(dial.error, c.error);
        // A refused text leaves no part of its number behind, even where the digits before the bad
        // character could be dialled.
        EXPECT_EQ(dial.number, QString());
    }
}

TEST(DialText, CheckedTextsRaiseTheMessage)
{
    EXPECT_EQ(CheckedDialText(QStringLiteral("8 (916) 123-45-67")).number, QStringLiteral("89161234567"));
    // The call must not return; if it does, the failure below is recorded, since the catch block
    // alone would pass unnoticed.
    try {
        CheckedDialText(QStringLiteral("1234567890123456"));
        ADD_FAILURE() << "no error raised";
    } catch (const QlmError& error) {
        EXPECT_EQ(error.message(), TooLong(QStringLiteral("1234567890123456")));
    }
}

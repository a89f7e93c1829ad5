/*
 * Sorts a link text into direct, GPRS or dialled. A text that is exactly none of the modes goes to
 * ParseDialText, and a number that can't be dialled is reported only when Refusal, CheckDialable
 * or Number is called.
 */
#include "link_choice.h"

#include "qlm_error.h"

namespace {

const QString OldGprsLinkText = QStringLiteral("модем GPRS");

} // namespace

std::optional<QString> LinkChoice::Refusal() const
{
    if (!Dials() || dial.Dialable())
        return std::nullopt;
    return dial.error;
}

void LinkChoice::CheckDialable() const
{
    if (const std::optional<QString> refused = Refusal())
        throw QlmError(*refused);
}

QString LinkChoice::Number() const
{
    CheckDialable();
    return dial.number;
}

LinkChoice DirectLink()
{
    return LinkChoiceOf(DirectLinkText);
}

LinkChoice GprsLink()
{
    return LinkChoiceOf(GprsLinkText);
}

bool IsLinkModeText(const QString& text)
{
    return text == DirectLinkText || text == GprsLinkText || text == OldGprsLinkText;
}

LinkChoice LinkChoiceOf(const QString& text)
{
    LinkChoice link;
    link.text = text;
    // Tested first because IsLinkModeText is true for the direct text as well.
    if (text == DirectLinkText)
        link.kind = LinkKind::Direct;
    else if (IsLinkModeText(text))
        link.kind = LinkKind::Gprs;
    else {
        link.kind = LinkKind::Dialled;
        link.dial = ParseDialText(text);
    }
    return link;
}

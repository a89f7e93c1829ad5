#include "past_read_title.h"

#include "form1.h"

namespace {

// The title the window was made with, kept on it the first time.
constexpr char OwnTitleProperty[] = "qlmOwnTitle";

} // namespace

void ShowPastReadInTitle(TForm1& form)
{
    QVariant own = form.property(OwnTitleProperty);
    if (!own.isValid()) {
        own = form.windowTitle();
        form.setProperty(OwnTitleProperty, own);
    }
    const QString title = form.Shown.fromHistory && !form.Shown.fromHistory->caption.isEmpty()
                              ? own.toString() + QStringLiteral(" — ") + form.Shown.fromHistory->caption
                              : own.toString();
    if (form.windowTitle() != title)
        form.setWindowTitle(title);
}

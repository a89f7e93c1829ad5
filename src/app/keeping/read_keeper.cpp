#include "read_keeper.h"

#include "cli/batch_summary.h"
#include "form1.h"
#include "history_error.h"
#include "history_setting.h"
#include "history_store.h"
#include "window_read.h"

#include <QPointer>

ReadKeeper::ReadKeeper(TForm1& form) : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("ReadKeeper"));
    QPointer<ReadKeeper> self(this);
    form.Gate().OnHeldChanged([self](bool held) {
        if (self)
            self->HeldChanged(held);
    });
}

QString ReadKeeper::NotKeptText(const QString& storeMessage)
{
    return NotKeptMessage(storeMessage);
}

void ReadKeeper::HeldChanged(bool held)
{
    // The read's own flow lets go last: its table, totals and period texts
    // are in place. It may be leaving by an error the guard shows next.
    if (held || form_.S.EndedReads == seenReads_)
        return;
    seenReads_ = form_.S.EndedReads;
    if (keeping_)
        KeepLastRead();
}

void ReadKeeper::KeepLastRead()
{
    try {
        const std::optional<KeptRead> read = KeptReadOfWindow(form_);
        if (!read)
            return;
        HistoryStore store(HistoryLocationSetting());
        emit Kept(qint64(store.Keep(*read)));
    } catch (const QlmError& error) {
        const QlmError notKept(NotKeptText(error.message()), error.detail());
        emit NotKept(notKept.fullText());
        Tell(notKept.fullText());
    }
}

void ReadKeeper::Tell(const QString& text)
{
    // A message box now would run its own event loop inside the read's
    // ending (maybe an error on its way to the guard): it waits for the
    // event loop. A window that is closing says it at once, to the terminal.
    if (form_.Closing()) {
        form_.ShowError(text);
        return;
    }
    QMetaObject::invokeMethod(this, [this, text] { form_.ShowError(text); }, Qt::QueuedConnection);
}

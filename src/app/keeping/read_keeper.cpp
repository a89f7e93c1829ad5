#include "read_keeper.h"

#include "cli/batch_summary.h"
#include "form1.h"
#include "history_error.h"
#include "history_setting.h"
#include "history_store.h"
#include "meter_engine.h"
#include "window_read.h"

#include <QDebug>
#include <QPointer>
#include <QThread>

#include <utility>

ReadKeeper::ReadKeeper(TForm1& form) : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("ReadKeeper"));
    // The engine's result is the read; the window tells when its flow has
    // let go, with the period texts and totals in place.
    connect(&form.Engine(), &MeterEngine::ReadEnded, this,
            [this](const ArchiveReadResult& result) {
                if (result.read.recordsReached)
                    ended_ = EndedReadOfWindow(form_, result);
            });
    connect(&form, &TForm1::ReadEnded, this, &ReadKeeper::ReadEnded);
}

namespace {

// Writes one read into its history; the failure's message, or nothing.
QString KeepInHistory(const KeptRead& read, const HistoryLocation& location, int timeoutMs, qint64& readId)
{
    try {
        HistoryStore store(location, HistoryStore::Options{timeoutMs});
        readId = qint64(store.Keep(read));
        return {};
    } catch (const QlmError& error) {
        return QlmError(ReadKeeper::NotKeptText(error.message()), error.detail()).fullText();
    }
}

} // namespace

ReadKeeper::~ReadKeeper()
{
    // The window is going: what it read is kept all the same; only the
    // messages go to the terminal.
    if (worker_) {
        worker_->wait();
        delete worker_;
        if (!outcome_->failure.isEmpty())
            qWarning().noquote() << outcome_->failure;
    }
    for (const Job& job : std::as_const(waiting_)) {
        qint64 readId = -1;
        const QString failure = KeepInHistory(job.read, job.location, job.timeoutMs, readId);
        if (!failure.isEmpty())
            qWarning().noquote() << failure;
    }
}

QString ReadKeeper::NotKeptText(const QString& storeMessage)
{
    return NotKeptMessage(storeMessage);
}

void ReadKeeper::ReadEnded()
{
    // The read's flow has let go: its table, totals and period texts are
    // in place. It may be leaving by an error the guard shows next.
    if (keeping_)
        QueueLastRead();
}

void ReadKeeper::QueueLastRead()
{
    // What the window shows now is the read: taken here, written there.
    try {
        if (!ended_)
            return;
        const std::optional<KeptRead> read = KeptReadOf(*std::exchange(ended_, std::nullopt));
        if (!read)
            return;
        waiting_.append({*read, HistoryLocationSetting(), HistoryTimeoutSetting() * 1000});
    } catch (const QlmError& error) {
        const QlmError notKept(NotKeptText(error.message()), error.detail());
        emit NotKept(notKept.fullText());
        Tell(notKept.fullText());
        return;
    }
    if (!worker_)
        StartNext();
}

void ReadKeeper::StartNext()
{
    const Job job = waiting_.takeFirst();
    auto outcome = std::make_shared<Outcome>();
    outcome_ = outcome;
    worker_ = QThread::create([job, outcome] {
        outcome->failure = KeepInHistory(job.read, job.location, job.timeoutMs, outcome->readId);
    });
    connect(worker_, &QThread::finished, this, &ReadKeeper::Finished);
    worker_->start();
}

void ReadKeeper::Finished()
{
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    const Outcome outcome = *outcome_;
    outcome_.reset();
    if (outcome.failure.isEmpty()) {
        emit Kept(outcome.readId);
    } else {
        emit NotKept(outcome.failure);
        Tell(outcome.failure);
    }
    if (!waiting_.isEmpty())
        StartNext();
    else
        emit Settled();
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

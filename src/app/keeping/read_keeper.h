#pragma once

#include "history/ended_read.h"
#include "history/kept_read.h"
#include "history_location.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QThread;
class TForm1;

// Keeps every read of the window that ends (whole, stopped, broken off by an
// error or a lost line, cut at the present) in the window's history, the
// setting's (HistoryLocationSetting), when the read lets go of the window:
// its table and totals are written by then. The history is opened for each
// read and closed after it, so a changed setting, a file moved away or a
// server restarted between reads is met afresh. A history that cannot be
// opened or written costs the read nothing: one message says it was not
// kept and why, and the window goes on as it was.
//
// The history is written on a thread of its own: another program's lock on
// it (waited for up to the setting's time-out) never holds the window. Reads
// that end meanwhile are kept after it, in the order they ended.
class ReadKeeper : public QObject {
    Q_OBJECT
public:
    explicit ReadKeeper(TForm1& form);
    // Waits for the read being kept.
    ~ReadKeeper() override;

    // Off, the window's reads go into no history (a benchmark's "without").
    void SetKeeping(bool on) { keeping_ = on; }
    // A read is being kept, or waits to be.
    bool Keeping() const { return worker_ != nullptr; }

    // The text a read that was not kept is shown with.
    static QString NotKeptText(const QString& storeMessage);

signals:
    // A read went into the history under this id.
    void Kept(qint64 readId);
    // A read could not be kept; the message is shown once the event loop runs.
    void NotKept(const QString& message);
    // Every read that ended has been kept or not: nothing is being written.
    void Settled();

private:
    struct Job {
        KeptRead read;
        HistoryLocation location;
        int timeoutMs = 0;
    };
    struct Outcome {
        qint64 readId = -1;
        QString failure; // the store's message and reason; empty when kept
    };

    void ReadEnded();
    void QueueLastRead();
    void StartNext();
    void Finished();
    void Tell(const QString& text);

    TForm1& form_;
    bool keeping_ = true;
    // The read that ended last, until its flow lets go and it is queued.
    std::optional<EndedRead> ended_;
    QList<Job> waiting_;
    QThread* worker_ = nullptr;
    std::shared_ptr<Outcome> outcome_;
};

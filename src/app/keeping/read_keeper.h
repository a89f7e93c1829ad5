#pragma once

#include <QObject>
#include <QString>

class TForm1;

// Keeps every read of the window that ends (whole, stopped, broken off by an
// error or a lost line, cut at the present) in the window's history, the
// setting's (HistoryLocationSetting), when the read lets go of the window:
// its table and totals are written by then. The history is opened for each
// read and closed after it, so a changed setting, a file moved away or a
// server restarted between reads is met afresh. A history that cannot be
// opened or written costs the read nothing: one message says it was not
// kept and why, and the window goes on as it was.
class ReadKeeper : public QObject {
    Q_OBJECT
public:
    explicit ReadKeeper(TForm1& form);

    // Off, the window's reads go into no history (a benchmark's "without").
    void SetKeeping(bool on) { keeping_ = on; }

    // The text a read that was not kept is shown with.
    static QString NotKeptText(const QString& storeMessage);

signals:
    // A read went into the history under this id.
    void Kept(qint64 readId);
    // A read could not be kept; the message is shown once the event loop runs.
    void NotKept(const QString& message);

private:
    void HeldChanged(bool held);
    void KeepLastRead();
    void Tell(const QString& text);

    TForm1& form_;
    bool keeping_ = true;
    int seenReads_ = 0;
};

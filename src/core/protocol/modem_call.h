#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A GSM modem call, from the modem's CONNECT to its hang-up. A call lives on
// one opening of the line (closing the port drops it) and reaches the meter
// behind the number dialled.
class ModemCall {
public:
    // The modem answered the dial of `number` on `port`, in the line's
    // opening `session`.
    void Connected(const QString& port, const QString& number, int session, const QDateTime& since);
    // Whether the meter answered the last request sent through the call.
    void MeterAnswered(bool answered) { meterAnswered_ = answered; }
    // Hung up, or the line was closed.
    void Ended() { session_ = NoSession; }

    // The call is up on this opening of the line.
    bool Up(int session) const { return session_ != NoSession && session_ == session; }
    // Up, to `number` on `port`, and the meter answered its last request:
    // the next flow can use it without dialling.
    bool Carries(const QString& port, const QString& number, int session) const;
    const QDateTime& Since() const { return since_; }

private:
    static constexpr int NoSession = -1;
    QString port_;
    QString number_;
    int session_ = NoSession;
    QDateTime since_;
    bool meterAnswered_ = false;
};

// How long a call has lasted, for the technician who pays for it:
// "звонок 02:35", from an hour on "звонок 1:02:35". Negative durations
// (a clock set back) count as 0.
QString CallDurationText(qint64 seconds);
// The link status while a call is up and nothing runs on it: "на связи
// 02:35", from an hour on "на связи 1:02:35".
QString CallStatusText(qint64 seconds);
// The link status after an idle call was hung up: "звонок завершён:
// простой 5 мин" (the setting's minutes, a fraction as written).
QString IdleHangUpText(double minutes);

// What the program says of a call that ended under a read: "связь прервана".
inline const QString CallLostText = QStringLiteral("связь прервана");

// The link status while a read's dropped call is dialled again: "связь
// прервана, звоню снова (1 из 2)".
QString RedialText(int attempt, int redials);

// Where the modem's "NO CARRIER" stands among bytes that came through a
// call (the call is over from there on: the modem is back in command mode),
// or -1. It may come alone or in the middle of a reply's bytes.
qsizetype CarrierLostAt(const QByteArray& arrived);

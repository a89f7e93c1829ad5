/*
 * Remembers which call is up and whether the meter behind it answered, so that a later flow can
 * reuse the call, and builds the texts that tell the user how a call stands. Connected must come
 * before a call can carry anything; Ended clears only the session, which is enough to make both Up
 * and Carries false.
 */
#include "protocol/modem_call.h"

#include <algorithm>

void ModemCall::Connected(const QString& port, const QString& number, int session, const QDateTime& since)
{
    port_ = port;
    number_ = number;
    session_ = session;
    since_ = since;
    // A new call proves nothing about the meter: Carries stays false until MeterAnswered(true).
    meterAnswered_ = false;
}

bool ModemCall::Carries(const QString& port, const QString& number, int session) const
{
    return Up(session) && meterAnswered_ && port == port_ && number == number_;
}

namespace {

// "02:35", from an hour on "1:02:35"; a negative time (a clock set back) as 0.
QString ClockText(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    const qint64 hours = seconds / 3600;
    // 3755 seconds give 62 % 60 = 2 minutes and 35 seconds, so "02:35" here and "1:02:35" with the
    // hour.
    const QString minutesSeconds = QStringLiteral("%1:%2")
                                       .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours == 0 ? minutesSeconds : QStringLiteral("%1:").arg(hours) + minutesSeconds;
}

} // namespace

QString CallDurationText(qint64 seconds)
{
    return QStringLiteral("звонок ") + ClockText(seconds);
}

QString CallStatusText(qint64 seconds)
{
    return QStringLiteral("на связи ") + ClockText(seconds);
}

QString IdleHangUpText(double minutes)
{
    // The 'g' format drops trailing zeros: 5.0 reads "5" and 0.5 stays "0.5".
    return QStringLiteral("звонок завершён: простой %1 мин").arg(QString::number(minutes, 'g', 6));
}

QString RedialText(int attempt, int redials)
{
    return QStringLiteral("связь прервана, звоню снова (%1 из %2)").arg(attempt).arg(redials);
}

qsizetype CarrierLostAt(const QByteArray& arrived)
{
    return arrived.indexOf(QByteArrayView("NO CARRIER"));
}

#include "protocol/modem_call.h"

#include <algorithm>

void ModemCall::Connected(const QString& port, const QString& number, int session, const QDateTime& since)
{
    port_ = port;
    number_ = number;
    session_ = session;
    since_ = since;
    meterAnswered_ = false;
}

bool ModemCall::Carries(const QString& port, const QString& number, int session) const
{
    return Up(session) && meterAnswered_ && port == port_ && number == number_;
}

QString CallDurationText(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    const qint64 hours = seconds / 3600;
    const QString minutesSeconds = QStringLiteral("%1:%2")
                                       .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours == 0)
        return QStringLiteral("звонок ") + minutesSeconds;
    return QStringLiteral("звонок %1:").arg(hours) + minutesSeconds;
}

qsizetype CarrierLostAt(const QByteArray& arrived)
{
    return arrived.indexOf(QByteArrayView("NO CARRIER"));
}

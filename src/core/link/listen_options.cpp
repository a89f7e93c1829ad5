/*
 * Turns option texts into values by matching each against an anchored pattern, and writes a
 * duration back as text. The functions share no state; a text that does not match, or whose number
 * is out of range, gives nothing.
 */
#include "listen_options.h"

std::optional<ListenOptions> ParseListenAt(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(?:(?:\[([0-9A-Fa-f:.]+)\]|([0-9A-Za-z.\-]+)):)?([0-9]{1,5})$)"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern lets at most five digits through, so toInt cannot overflow and only the upper
    // bound is left to test.
    const int port = match.captured(3).toInt();
    if (port > 65535)
        return std::nullopt;
    ListenOptions options;
    options.address = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    options.port = quint16(port);
    return options;
}

std::optional<int> ParseDurationMs(const QString& text, int maxSeconds)
{
    static const QRegularExpression form(QStringLiteral(R"(^(?:(\d+)h)?(?:(\d+)m)?(?:(\d+)s?)?$)"));
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch match = form.match(trimmed);
    if (trimmed.isEmpty() || !match.hasMatch())
        return std::nullopt;
    // A bare number is seconds; "5" and "5s" alike, but "m5" is nothing.
    qint64 seconds = 0;
    const qint64 parts[] = {match.captured(1).toLongLong(), match.captured(2).toLongLong(),
                            match.captured(3).toLongLong()};
    // toLongLong gives 0 for a number too long for it, so "1m" followed by twenty digits would
    // pass as 60 s without this limit.
    for (int i = 1; i <= 3; ++i)
        if (match.captured(i).size() > 6)
            return std::nullopt;
    seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
    if (seconds < 1 || seconds > maxSeconds)
        return std::nullopt;
    return int(seconds * 1000);
}

QString DurationText(int ms)
{
    // Rounded up: 1500 ms shows as 2 s, and 1 ms does not show as 0.
    const int seconds = (ms + 999) / 1000;
    if (seconds % 60 == 0)
        return QStringLiteral("%1 мин").arg(seconds / 60);
    return QStringLiteral("%1 с").arg(seconds);
}

std::optional<QByteArray> ParseHexBytes(const QString& text)
{
    QString digits = text;
    digits.remove(QLatin1Char(' '));
    static const QRegularExpression hex(QStringLiteral("^(?:[0-9A-Fa-f]{2})+$"));
    // fromHex skips characters that are not hex, so the check must come before it.
    if (!hex.match(digits).hasMatch())
        return std::nullopt;
    return QByteArray::fromHex(digits.toLatin1());
}

/*
 * Builds the row labels and period texts of the statistics table, and reads an operating-time
 * period back into minutes.
 */
#include "archive/row_texts.h"

#include "number_text.h"

#include <QRegularExpression>

#include <cstdint>

QString DayRowLabel(int recordNo)
{
    return FormatDecimal(recordNo + 1, 8);
}

QString MonthRowLabel(const QString& hourIndexLabel)
{
    // Skips the hour and its colon: "00:14-10" gives "14-10".
    return QStringLiteral("   ") + hourIndexLabel.mid(3, 5);
}

QString TotalsLabel(bool dayMode, int periods)
{
    return QStringLiteral("За ") + FormatUnsigned(std::uint32_t(periods), 2)
        + (dayMode ? QStringLiteral(" ч ") : QStringLiteral(" дн"));
}

QString PeriodText(const QString& shownText)
{
    QString text = shownText;
    return text.replace(QLatin1Char(':'), QStringLiteral(":59 "));
}

std::optional<int> TimeDeltaMinutes(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(-?)(\\d+)\\.(\\d\\d)$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern sets no limit on the hour digits, so a number too large for int fails here and
    // gives none.
    const int hours = match.captured(2).toInt(&ok);
    if (!ok)
        return std::nullopt;
    const int minutes = hours * 60 + match.captured(3).toInt();
    // The sign is applied last because the hours of "-0.05" are 0 and could not carry it.
    return match.captured(1).isEmpty() ? minutes : -minutes;
}

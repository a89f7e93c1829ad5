#include "archive/row_texts.h"

#include "number_text.h"

#include <cstdint>

QString DayRowLabel(int recordNo)
{
    return FormatDecimal(recordNo + 1, 8);
}

QString MonthRowLabel(const QString& hourIndexLabel)
{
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

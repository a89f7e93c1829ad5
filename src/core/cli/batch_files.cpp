/*
 * Builds the file names of a batch from a meter's serial number or place, the period and the
 * direction. SerialShown first tidies the raw answer, SerialForName then decides whether it can
 * serve in a name, and MeterFileName falls back on the place tag when it cannot or when the name
 * is taken.
 */
#include "cli/batch_files.h"

#include "protocol/field_parse.h"

#include <QRegularExpression>
#include <QUrl>

#include <cmath>

namespace {

// Eight digits at most: a serial number no meter exceeds, and a name that
// stays short.
constexpr double SerialLimit = 1e8;

QString FileName(const QStringList& parts, const ReadPeriod& period, bool reverse, TableFormat format)
{
    return (parts + QStringList{PeriodTag(period, reverse)}).join(QLatin1Char('_'))
           + (format == TableFormat::Csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx"));
}

} // namespace

QString PeriodTag(const ReadPeriod& period, bool reverse)
{
    QString tag = period.start.toString(QStringLiteral("yyyy-MM-dd"));
    if (period.dayMode)
        tag += QStringLiteral("T%1").arg(period.hour, 2, 10, QLatin1Char('0'));
    if (reverse)
        tag += QStringLiteral("_reverse");
    return tag;
}

QString SummaryFileName(const ReadPeriod& period, bool reverse)
{
    return QStringLiteral("summary_") + PeriodTag(period, reverse) + QStringLiteral(".csv");
}

QString SerialShown(const QString& answer)
{
    const qsizetype end = answer.indexOf(QChar(u'\0'));
    const QString text = (end < 0 ? answer : answer.left(end)).trimmed();
    const std::optional<double> value = StrictNumberOf(text);
    // The range is tested in a form that also turns NaN away, and before the cast, so the value
    // fits a qint64. "20001.5" fails the whole-number test and stays as text.
    if (!value || !(*value >= 0 && *value < SerialLimit) || std::floor(*value) != *value)
        return text;
    return QString::number(qint64(*value));
}

QString SerialForName(const QString& shownSerial)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,8}$"));
    return digits.match(shownSerial).hasMatch() ? shownSerial : QString();
}

QString AddressTag(int address)
{
    return QStringLiteral("addr%1").arg(address, 2, 10, QLatin1Char('0'));
}

QString NumberTag(const QString& number)
{
    // The percent sign is itself encoded, which keeps different numbers apart, and a slash becomes
    // %2F. Qt also leaves hyphen, dot, underscore and tilde as they are.
    return QStringLiteral("tel_") + QString::fromLatin1(QUrl::toPercentEncoding(number, "+*#,"));
}

QString MeterFileName(const QString& shownSerial, const QString& placeTag, const ReadPeriod& period, bool reverse,
                      const QSet<QString>& takenByOthers, TableFormat format)
{
    const QString serial = SerialForName(shownSerial);
    if (serial.isEmpty())
        return FileName({placeTag}, period, reverse, format);
    const QString own = FileName({serial}, period, reverse, format);
    // The names in the set must carry the same period, direction and extension to match, as whole
    // file names are compared.
    return takenByOthers.contains(own) ? FileName({serial, placeTag}, period, reverse, format) : own;
}

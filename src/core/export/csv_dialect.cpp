#include "export/csv_dialect.h"

#include "export/delimited_text.h"

#include <QRegularExpression>

std::optional<CsvDialect> CsvDialectNamed(const QString& name)
{
    if (name == QLatin1String("rfc4180"))
        return CsvDialect::Rfc4180;
    if (name == QLatin1String("ru"))
        return CsvDialect::Russian;
    return std::nullopt;
}

QString DialectCellText(const QString& text, CsvKind kind, CsvDialect dialect)
{
    if (dialect == CsvDialect::Rfc4180)
        return text;
    if (kind == CsvKind::Number) {
        // Only a number the rows wrote with "." is touched: a spreadsheet
        // would read "1,234" of another text as a number it is not.
        static const QRegularExpression decimal(QStringLiteral("^-?\\d+\\.\\d+$"));
        if (decimal.match(text).hasMatch())
            return QString(text).replace(QLatin1Char('.'), QLatin1Char(','));
        return text;
    }
    if (kind == CsvKind::DateTime) {
        // The text is rearranged, never read as a time: an hour that does
        // not exist in the local zone (a clock change) stays as it was.
        static const QRegularExpression iso(
            QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2})(?::\\d{2}(?:\\.\\d+)?)?$"));
        const QRegularExpressionMatch match = iso.match(text);
        if (match.hasMatch())
            return QStringLiteral("%1.%2.%3 %4:%5")
                .arg(match.captured(3), match.captured(2), match.captured(1), match.captured(4), match.captured(5));
    }
    return text;
}

QByteArray CsvDocument(const QList<QStringList>& rows, CsvDialect dialect, const QList<CsvKind>& kinds)
{
    if (dialect == CsvDialect::Rfc4180)
        return CsvDocument(rows);
    QString text;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += QLatin1Char(';');
            text += DelimitedField(DialectCellText(row[i], kinds.value(i, CsvKind::Text), dialect), QLatin1Char(';'));
        }
        text += QLatin1String("\r\n");
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

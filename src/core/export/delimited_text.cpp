/*
 * Joins rows of cells into tab-separated or CSV text. Each cell is checked for characters that
 * would break the row apart, and goes through Quoted when it holds one.
 */
#include "delimited_text.h"

namespace {

bool HoldsAnyOf(const QString& text, QLatin1String characters)
{
    for (const char c : characters)
        if (text.contains(QLatin1Char(c)))
            return true;
    return false;
}

QString Quoted(const QString& text)
{
    // Works on a copy, since replace changes the string in place. The inner quotes are doubled
    // before the outer pair is added, so a"b becomes "a""b".
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

QString TabSeparatedText(const QList<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += QLatin1Char('\t');
            text += HoldsAnyOf(row[i], QLatin1String("\t\r\n\"")) ? Quoted(row[i]) : row[i];
        }
        text += QLatin1Char('\n');
    }
    return text;
}

QString CsvField(const QString& text)
{
    return HoldsAnyOf(text, QLatin1String(",\r\n\"")) ? Quoted(text) : text;
}

QString DelimitedField(const QString& text, QChar separator)
{
    // The separator is a parameter, so with ";" a cell such as 1,5 stays unquoted, while CsvField
    // would quote it.
    const bool needsQuotes = text.contains(separator) || HoldsAnyOf(text, QLatin1String("\r\n\""));
    return needsQuotes ? Quoted(text) : text;
}

QByteArray CsvDocument(const QList<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += QLatin1Char(',');
            text += CsvField(row[i]);
        }
        text += QLatin1String("\r\n");
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

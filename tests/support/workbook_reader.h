#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

// An .xlsx workbook read back by another program: openpyxl under Debian's
// own Python (the python3 on the PATH may be another interpreter that does
// not see Debian's modules). Formulas come as their text; `cached` holds
// what a reader that does not recalculate shows.
struct ReadBackWorkbook {
    QString sheet;
    QString frozenAt;        // the top-left cell of what scrolls, "A8"
    QJsonArray rows;         // of rows of {"v", "format", "fill", "bold"}
    QJsonArray cached;       // of rows of values, formulas replaced by their results
    QJsonObject widths;      // column letter -> width

    QJsonObject Cell(int row, int column) const { return rows[row].toArray()[column].toObject(); }
    QJsonValue Value(int row, int column) const { return Cell(row, column).value(QStringLiteral("v")); }
    QJsonValue Cached(int row, int column) const { return cached[row].toArray()[column]; }
};

inline ReadBackWorkbook ReadWorkbook(const QString& path)
{
    const QString script = QStringLiteral(
        "import datetime, json, sys, openpyxl\n"
        "def value(v):\n"
        "    return v.isoformat(timespec='minutes') if isinstance(v, datetime.datetime) else v\n"
        "def cell(c):\n"
        "    solid = c.fill is not None and c.fill.fill_type == 'solid'\n"
        "    return {'v': value(c.value), 'format': c.number_format,\n"
        "            'fill': c.fill.fgColor.rgb if solid else None, 'bold': bool(c.font.bold)}\n"
        "book = openpyxl.load_workbook(sys.argv[1])\n"
        "sheet = book.worksheets[0]\n"
        "results = openpyxl.load_workbook(sys.argv[1], data_only=True).worksheets[0]\n"
        "width = sheet.max_column\n"
        "print(json.dumps({'sheet': sheet.title, 'frozen': sheet.freeze_panes,\n"
        "    'rows': [[cell(c) for c in row] for row in sheet.iter_rows(max_col=width)],\n"
        "    'cached': [[value(c.value) for c in row] for row in results.iter_rows(max_col=width)],\n"
        "    'widths': {k: d.width for k, d in sheet.column_dimensions.items()}}))\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    ReadBackWorkbook book;
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl could not read " << path.toStdString() << ": "
                      << python.readAllStandardError().toStdString();
        return book;
    }
    const QJsonObject json = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    book.sheet = json.value(QStringLiteral("sheet")).toString();
    book.frozenAt = json.value(QStringLiteral("frozen")).toString();
    book.rows = json.value(QStringLiteral("rows")).toArray();
    book.cached = json.value(QStringLiteral("cached")).toArray();
    book.widths = json.value(QStringLiteral("widths")).toObject();
    return book;
}

// What a spreadsheet computes for "=SUM(D8:D38)" over the cells read back:
// the sum of the numbers in that range; none for any other formula.
inline std::optional<double> EvaluateSum(const ReadBackWorkbook& book, const QString& formula)
{
    static const QRegularExpression sum(QStringLiteral("^=SUM\\(([A-Z])(\\d+):([A-Z])(\\d+)\\)$"));
    const QRegularExpressionMatch match = sum.match(formula);
    if (!match.hasMatch() || match.captured(1) != match.captured(3))
        return std::nullopt;
    const int column = match.captured(1).at(0).unicode() - 'A';
    double total = 0;
    for (int row = match.captured(2).toInt(); row <= match.captured(4).toInt(); ++row) {
        const QJsonValue value = book.Value(row - 1, column);
        if (value.isDouble())
            total += value.toDouble();
    }
    return total;
}

#include "table_workbook.h"

#include "output_file.h"
#include "qlm_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <clocale>
#include <locale.h>
#include <cstdio>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const lxw_color_t UnansweredShade = 0xFFE8A0; // the grid's shade of an unanswered record

QString NumberFormat(int decimals)
{
    return decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0");
}

// One format for every look a cell can have, made once.
class Formats {
public:
    explicit Formats(lxw_workbook* workbook) : workbook_(workbook) {}

    lxw_format* Of(const SheetCell& cell)
    {
        QString numberFormat;
        if (cell.kind == SheetCell::Kind::Number || cell.kind == SheetCell::Kind::Formula)
            numberFormat = NumberFormat(cell.decimals);
        else if (cell.kind == SheetCell::Kind::DateTime)
            numberFormat = QStringLiteral("dd.mm.yyyy hh:mm");
        if (numberFormat.isEmpty() && !cell.heading && !cell.unanswered)
            return nullptr;
        const QString key = numberFormat + QLatin1Char('|') + QString::number(cell.heading) + QString::number(cell.unanswered);
        if (lxw_format* made = made_.value(key))
            return made;
        lxw_format* format = workbook_add_format(workbook_);
        if (!numberFormat.isEmpty())
            format_set_num_format(format, numberFormat.toUtf8().constData());
        if (cell.heading)
            format_set_bold(format);
        if (cell.unanswered) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, UnansweredShade);
        }
        made_.insert(key, format);
        return format;
    }

private:
    lxw_workbook* workbook_;
    QMap<QString, lxw_format*> made_;
};

lxw_error WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const SheetCell& cell, lxw_format* format)
{
    switch (cell.kind) {
    case SheetCell::Kind::Empty:
        return format ? worksheet_write_blank(sheet, row, column, format) : LXW_NO_ERROR;
    case SheetCell::Kind::Text:
        return worksheet_write_string(sheet, row, column, cell.text.toUtf8().constData(), format);
    case SheetCell::Kind::Number:
        return worksheet_write_number(sheet, row, column, cell.number, format);
    case SheetCell::Kind::DateTime: {
        const QDate date = cell.dateTime.date();
        const QTime time = cell.dateTime.time();
        lxw_datetime moment{date.year(), date.month(), date.day(), time.hour(), time.minute(), 0};
        return worksheet_write_datetime(sheet, row, column, &moment, format);
    }
    case SheetCell::Kind::Formula:
        // With its result, so a reader that does not recalculate shows it.
        return worksheet_write_formula_num(sheet, row, column, cell.text.toUtf8().constData(), format, cell.number);
    }
    return LXW_NO_ERROR;
}

// The library writes its numbers with printf: under a locale with a decimal
// comma (ru_RU, which QApplication takes from the environment) it would write
// "41926,25" into the file, which no reader accepts. While it works, this
// thread formats numbers the C way; the rest of the program keeps its locale.
class CNumbersHere {
public:
    CNumbersHere() : c_(::newlocale(LC_NUMERIC_MASK, "C", ::duplocale(LC_GLOBAL_LOCALE)))
    {
        if (c_)
            previous_ = ::uselocale(c_);
    }
    ~CNumbersHere()
    {
        if (c_) {
            ::uselocale(previous_);
            ::freelocale(c_);
        }
    }
    CNumbersHere(const CNumbersHere&) = delete;
    CNumbersHere& operator=(const CNumbersHere&) = delete;

private:
    locale_t c_;
    locale_t previous_ = LC_GLOBAL_LOCALE;
};

// The whole workbook into `path`; the first error met, or none.
lxw_error WriteWorkbook(const QString& path, const WorkbookSheet& sheet)
{
    const CNumbersHere numbers;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new(file.constData());
    if (!workbook)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.name.toUtf8().constData());
    lxw_error error = worksheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    Formats formats(workbook);
    for (int row = 0; worksheet && row < sheet.rows.size(); ++row) {
        for (int column = 0; column < sheet.rows[row].size(); ++column) {
            const SheetCell& cell = sheet.rows[row][column];
            const lxw_error written = WriteCell(worksheet, lxw_row_t(row), lxw_col_t(column), cell, formats.Of(cell));
            if (error == LXW_NO_ERROR)
                error = written;
        }
    }
    if (worksheet) {
        for (int column = 0; column < sheet.columnWidths.size(); ++column)
            worksheet_set_column(worksheet, lxw_col_t(column), lxw_col_t(column), sheet.columnWidths[column], nullptr);
        if (sheet.frozenRows > 0)
            worksheet_freeze_panes(worksheet, lxw_row_t(sheet.frozenRows), 0);
    }
    const lxw_error closed = workbook_close(workbook);
    return error != LXW_NO_ERROR ? error : closed;
}

// The permissions a new file gets from the user's mask, or those of the
// file it replaces.
QFile::Permissions PermissionsFor(const QFileInfo& target)
{
    if (target.exists())
        return target.permissions();
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFile::Permissions permissions;
    const std::pair<mode_t, QFile::Permissions> bits[] = {
        {S_IRUSR, QFile::ReadOwner | QFile::ReadUser}, {S_IWUSR, QFile::WriteOwner | QFile::WriteUser},
        {S_IRGRP, QFile::ReadGroup}, {S_IWGRP, QFile::WriteGroup}, {S_IROTH, QFile::ReadOther},
        {S_IWOTH, QFile::WriteOther}};
    for (const auto& [bit, permission] : bits)
        if (mode & bit)
            permissions |= permission;
    return permissions;
}

bool SyncToDisk(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

// The whole workbook as bytes, made in a file of the temporary folder
// (the library writes only to a path).
QByteArray WorkbookBytes(const QString& path, const WorkbookSheet& sheet)
{
    QTemporaryFile part(QDir::temp().filePath(QStringLiteral("qlm-workbook.XXXXXX")));
    if (!part.open())
        throw FileError(SaveFailedMessage(path), part.errorString());
    part.close();
    const lxw_error written = WriteWorkbook(part.fileName(), sheet);
    if (written != LXW_NO_ERROR)
        throw FileError(SaveFailedMessage(path), QString::fromUtf8(lxw_strerror(written)));
    if (!part.open())
        throw FileError(SaveFailedMessage(path), part.errorString());
    return part.readAll();
}

} // namespace

void SaveWorkbook(const QString& path, const WorkbookSheet& sheet)
{
    const auto fail = [&path](const QString& reason) { throw FileError(SaveFailedMessage(path), reason); };
    // A device or a FIFO is written into: a rename would replace it.
    if (IsStreamOutput(path)) {
        WriteIntoStream(path, WorkbookBytes(path, sheet));
        return;
    }
    // The library writes only to a path: a fresh file beside the target,
    // renamed over it once whole, so no reader ever sees half a workbook.
    const QFileInfo target(path);
    QTemporaryFile part(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!part.open())
        fail(part.errorString());
    const QString partPath = part.fileName();
    part.close();
    part.setPermissions(PermissionsFor(target));
    const lxw_error written = WriteWorkbook(partPath, sheet);
    if (written != LXW_NO_ERROR)
        fail(QString::fromUtf8(lxw_strerror(written)));
    if (!SyncToDisk(partPath))
        fail(qt_error_string(errno));
    if (std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(path).constData()) != 0)
        fail(qt_error_string(errno));
    part.setAutoRemove(false); // it is the target now
}

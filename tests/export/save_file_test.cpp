/*
 * Saves plain bytes and workbooks into temporary folders and checks what is left on the disk after
 * success and after failure. A save that works must put the whole new content under the given
 * name; one that fails must raise FileError with the path and a reason, and leave what was there
 * before. Failures come from a missing folder, a folder in the file's place, or a file size limit
 * lowered around the save. Folder listings then show whether a temporary file was left behind. The
 * limit, the umask and the locale belong to the whole process, so the tests that change them put
 * them back.
 */
#include "save_file.h"

#include "export/workbook_sheet.h"
#include "qlm_error.h"
#include "table_workbook.h"
#include "workbook_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

#include "qt_printers.h"

namespace {

// Gives a marker text when the file cannot be opened, so a missing file is not mistaken for an
// empty one in a comparison.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(SaveFile, WritesEveryByteAndReplacesAnOldFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("table.csv"));
    SaveFileAtomically(path, QByteArrayLiteral("first\r\n"));
    EXPECT_EQ(Contents(path), QByteArrayLiteral("first\r\n"));
    // Far longer than the 7 bytes it replaces, so a write cut short or a remnant of the old text
    // would show in the comparison.
    const QByteArray bytes(100000, 'x');
    SaveFileAtomically(path, bytes);
    EXPECT_EQ(Contents(path), bytes);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("table.csv")});
}

TEST(SaveFile, AFolderThatIsNotThereNamesTheFileAndTheReason)
{
    QTemporaryDir folder;
    // The folder "missing" is not created, so there is nowhere to put even a temporary file.
    const QString path = folder.filePath(QStringLiteral("missing/report.pdf"));
    try {
        SaveFileAtomically(path, QByteArrayLiteral("%PDF"));
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Не удалось сохранить файл \"%1\"").arg(path));
        EXPECT_FALSE(error.detail().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(path));
}

// Runs `save` with files limited to `bytes`, which makes a write fail the way
// a full disk does. True when it raised FileError with a reason.
bool FailsOnAFullDisk(rlim_t bytes, const std::function<void()>& save)
{
    rlimit before{};
    if (getrlimit(RLIMIT_FSIZE, &before) != 0)
        return false;
    // Lowers the soft limit alone. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards without special rights.
    rlimit small = before;
    small.rlim_cur = bytes;
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the save can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &small) != 0)
        return false;
    bool failed = false;
    try {
        save();
    } catch (const FileError& error) {
        // Stays false when the save went through, and also when the error gave no reason.
        failed = !error.detail().isEmpty();
    }
    // The limit goes back before the signal's handler does, so there is no moment when a write
    // past the small limit could end the process.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);
    return failed;
}

// The disk fills up halfway: the file that was there stays as it was.
TEST(SaveFile, AWriteThatFailsHalfwayLeavesTheOldFileAndNoOther)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    SaveFileAtomically(path, QByteArrayLiteral("old report"));

    // 1 << 20 is 1048576 bytes against a limit of 4096, so the write gets started and then fails.
    // The old report was saved before the limit was lowered.
    EXPECT_TRUE(FailsOnAFullDisk(4096, [&] { SaveFileAtomically(path, QByteArray(1 << 20, 'y')); }));
    EXPECT_EQ(Contents(path), QByteArrayLiteral("old report"));
    // Hidden files are listed too, or a leftover temporary file with a leading dot would go
    // unseen.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.pdf")});
}

// A small sheet: a day read of three records.
WorkbookSheet ThreeHours()
{
    // Called with the column first, while the list is indexed by row first. value() gives an empty
    // text for a row or column outside the list. Row 0 is the heading, rows 1 to 3 are hours 0 to
    // 2, and row 4 is the total: 0.500 + 0.500 = 1.000 over 2 hours.
    const auto table = [](int column, int row) {
        static const QList<QStringList> rows{{"Дата", "V м3", "Vчас.м3", "Tн,ч", "Tн,мин", "Tн,ч.мин"},
                                             {"", "10.000", "0.000", "00100", "00", "0"},
                                             {"       1", "10.500", "0.500", "00101", "00", "1.00"},
                                             {"       2", "11.000", "0.500", "00102", "00", "1.00"},
                                             {"За 02 ч ", "0", "   1.000", " ", " ", "2.00"}};
        return rows.value(row).value(column);
    };
    const QDate day(2014, 10, 14);
    const ReadRecords records{{day, 0, true, true, true}, {day, 1, true, true, true}, {day, 2, true, true, true}};
    return StatisticsSheet(table, records, ReadFacts{}, true, QStringLiteral("12345"));
}

bool IsWorkbook(const QString& path)
{
    return Contents(path).startsWith("PK\x03\x04"); // a zip container
}

TEST(SaveWorkbook, IsWrittenBesideItsNameAndRenamedOverIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("table.xlsx"));
    // Fixed so that the permissions expected below do not depend on who runs the test: 0666
    // without the bits of 022 is 0644, read and write for the owner and read for the others.
    const mode_t mask = ::umask(022);
    SaveWorkbook(path, ThreeHours());
    ::umask(mask);
    EXPECT_TRUE(IsWorkbook(path));
    // The permissions a new file gets, not those of a private temporary file.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                          QFile::ReadOther | QFile::WriteOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile(path).resize(10);
    SaveWorkbook(path, ThreeHours());
    EXPECT_TRUE(IsWorkbook(path));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("table.xlsx")});
}

// The program runs under the user's locale (QApplication sets it from the
// environment): a decimal comma must not reach the file's numbers.
TEST(SaveWorkbook, NumbersAreWrittenWithAPointUnderADecimalCommaLocale)
{
    // Copied into a string, because a later setlocale call may overwrite the text the pointer
    // refers to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8"))
        GTEST_SKIP() << "no ru_RU.UTF-8 locale here";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("table.xlsx"));
    SaveWorkbook(path, ThreeHours());
    // Put back before the file is read, so the comma locale covers the writing alone and cannot
    // affect how the numbers are read back.
    std::setlocale(LC_ALL, before.c_str());

    const ReadBackWorkbook book = ReadWorkbook(path);
    // Three records and the total row come from the first record row on, so the total is at + 3.
    // Hour 1 is at + 1, with 10.500 in column 2; the total of column 3 is 0.000 + 0.500 + 0.500 =
    // 1.0.
    ASSERT_EQ(book.rows.size(), SheetFirstRecordRow + 4);
    EXPECT_EQ(book.Value(SheetFirstRecordRow + 1, 2).toDouble(), 10.5);
    EXPECT_EQ(book.Value(SheetFirstRecordRow + 1, 1).toString(), QStringLiteral("2014-10-14T01:59"));
    EXPECT_EQ(book.Cached(SheetFirstRecordRow + 3, 3).toDouble(), 1.0);
}

TEST(SaveWorkbook, AFolderInItsPlaceNamesTheFileAndTheReasonAndLeavesNothing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("taken.xlsx"));
    // A file cannot be renamed over a folder, so the save fails at its last step, when a temporary
    // file may already exist.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken.xlsx")));
    try {
        SaveWorkbook(path, ThreeHours());
        FAIL() << "a folder in the file's place was written over";
    } catch (const FileError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Не удалось сохранить файл \"%1\"").arg(path));
        EXPECT_FALSE(error.detail().isEmpty());
    }
    EXPECT_TRUE(QFileInfo(path).isDir());
    // The filter lists files and no folders, so taken.xlsx itself does not appear and an empty
    // list means that nothing was left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The disk fills up while the workbook is written: the old file stays whole.
TEST(SaveWorkbook, AWriteThatFailsHalfwayLeavesTheOldFileAndNoOther)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("table.xlsx"));
    SaveFileAtomically(path, QByteArrayLiteral("old table"));

    // The limit has to stay below the size of this small workbook: one that fitted into 1024 bytes
    // would be saved, and the helper would return false.
    EXPECT_TRUE(FailsOnAFullDisk(1024, [&] { SaveWorkbook(path, ThreeHours()); }));
    EXPECT_EQ(Contents(path), QByteArrayLiteral("old table"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("table.xlsx")});
}

} // namespace

#include "save_file.h"

#include "qlm_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "qt_printers.h"

namespace {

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
    const QByteArray bytes(100000, 'x');
    SaveFileAtomically(path, bytes);
    EXPECT_EQ(Contents(path), bytes);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("table.csv")});
}

TEST(SaveFile, AFolderThatIsNotThereNamesTheFileAndTheReason)
{
    QTemporaryDir folder;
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

// The disk fills up halfway: the size limit makes the write fail the way a
// full disk does, and the file that was there stays as it was.
TEST(SaveFile, AWriteThatFailsHalfwayLeavesTheOldFileAndNoOther)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    SaveFileAtomically(path, QByteArrayLiteral("old report"));

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 4096;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    try {
        SaveFileAtomically(path, QByteArray(1 << 20, 'y'));
    } catch (const FileError& error) {
        failed = true;
        EXPECT_FALSE(error.detail().isEmpty());
    }
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(failed);
    EXPECT_EQ(Contents(path), QByteArrayLiteral("old report"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.pdf")});
}

} // namespace

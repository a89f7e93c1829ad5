// What qlm-stat writes never replaces what it must not: the history in use
// (and its -wal and -shm files), another output of the same run, a device
// or a FIFO; a socket is refused; a batch's workbooks never share a name.
#include "history_store.h"
#include "program_fixture.h"
#include "sim_program.h"

#include <QFile>
#include <QProcess>

#include <cstring>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class OutputGuardTest : public ProgramFixture {
protected:
    QByteArray Bytes(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The user's own history, made with its tables and nothing else.
    void MakeOwnHistory() const
    {
        HistoryLocation own;
        own.file = OwnHistory();
        HistoryStore made(own);
    }

    static mode_t TypeOf(const QString& path)
    {
        struct stat entry{};
        return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 ? (entry.st_mode & S_IFMT) : 0;
    }
};

struct ClashCase {
    const char* name;
    // The arguments; "HISTORY" stands for the user's own history file.
    QStringList arguments;
    // What the one line of standard error names besides "qlm-stat: ".
    QStringList named;
};

class OutputClashTest : public OutputGuardTest, public testing::WithParamInterface<ClashCase> {};

// Found before any line is opened (the port does not exist): a usage error
// that names both files, and the history exactly as it was.
TEST_P(OutputClashTest, IsAUsageErrorNamingBothAndTouchesNothing)
{
    MakeOwnHistory();
    ASSERT_TRUE(QFile::link(OwnHistory(), Path(QStringLiteral("link.sqlite"))));
    const QByteArray before = Bytes(OwnHistory());
    QStringList arguments = GetParam().arguments;
    arguments.replaceInStrings(QStringLiteral("HISTORY"), OwnHistory());
    QByteArray errors;
    EXPECT_EQ(RunStat(arguments, &errors), 2) << errors.toStdString();
    EXPECT_TRUE(errors.startsWith("qlm-stat: ")) << errors.toStdString();
    EXPECT_EQ(errors.count('\n'), 1) << errors.toStdString();
    QStringList named = GetParam().named;
    named.replaceInStrings(QStringLiteral("HISTORY"), OwnHistory());
    for (const QString& part : named)
        EXPECT_TRUE(QString::fromUtf8(errors).contains(part)) << part.toStdString() << " in " << errors.toStdString();
    EXPECT_EQ(Bytes(OwnHistory()), before);
    EXPECT_EQ(TypeOf(Path(QStringLiteral("link.sqlite"))), S_IFLNK);
    for (const char* file : {"out.csv", "other.sqlite-shm"})
        EXPECT_FALSE(QFile::exists(Path(QLatin1String(file))));
}

const QStringList Read{"read", "--port", "/nonexistent/qlm-port", "--day", "2014-10-14"};

INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputClashTest,
    testing::Values(
        ClashCase{"CsvOverTheHistory", Read + QStringList{"--csv", "HISTORY"}, {"--csv HISTORY", "history in use"}},
        ClashCase{"WorkbookOverItsLog", Read + QStringList{"--xlsx", "HISTORY-wal"},
                  {"--xlsx HISTORY-wal", "history in use (HISTORY)"}},
        ClashCase{"PdfOverTheHistory", Read + QStringList{"--pdf", "HISTORY"}, {"--pdf HISTORY"}},
        ClashCase{"CsvThroughALinkToIt", Read + QStringList{"--csv", "link.sqlite"}, {"--csv link.sqlite", "HISTORY"}},
        ClashCase{"ADatabaseGivenAndItsSharedMemory",
                  Read + QStringList{"--database", "other.sqlite", "--csv", "other.sqlite-shm"},
                  {"--csv other.sqlite-shm", "other.sqlite"}},
        ClashCase{"TwoOutputsOneFile", Read + QStringList{"--csv", "out.csv", "--xlsx", "out.csv"},
                  {"--csv out.csv", "--xlsx out.csv", "same file"}},
        ClashCase{"TwoSpellingsOfOneFile", Read + QStringList{"--csv", "out.csv", "--pdf", "./data/../out.csv"},
                  {"--csv out.csv", "--pdf ./data/../out.csv"}},
        ClashCase{"HistoryCsvOverItself", QStringList{"history", "--csv", "HISTORY"}, {"--csv HISTORY"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A device or a FIFO is written into, never replaced by a regular file.
TEST_F(OutputGuardTest, ADeviceAndAFifoAreWrittenIntoAndStayWhatTheyWere)
{
    const QString port = StartSim();
    ASSERT_FALSE(port.isEmpty());
    QByteArray errors;
    ASSERT_EQ(RunStat({"read", "--port", port, "--day", "2014-10-14", "--no-history", "--csv", "/dev/null", "--xlsx",
                       "/dev/null", "--pdf", "/dev/null"},
                      &errors),
              0)
        << errors.toStdString();
    EXPECT_EQ(TypeOf(QStringLiteral("/dev/null")), S_IFCHR);

    const QString fifo = Path(QStringLiteral("table.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The reader the FIFO waits for, as a shell's pipe would have it.
    std::future<QByteArray> read = std::async(std::launch::async, [fifo] {
        QFile file(fifo);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    });
    EXPECT_EQ(RunStat({"read", "--port", port, "--day", "2014-10-14", "--no-history", "--csv", fifo}, &errors), 0)
        << errors.toStdString();
    // A program that never opened the FIFO leaves the reader waiting: a
    // writer of the test's own lets it go.
    if (read.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        QFile writer(fifo);
        writer.open(QIODevice::WriteOnly);
    }
    EXPECT_TRUE(read.get().contains("2014-10-14T00:59"));
    EXPECT_EQ(TypeOf(fifo), S_IFIFO);
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"table.fifo"});
}

TEST_F(OutputGuardTest, ASocketIsRefusedAndLeftAsItWas)
{
    const QString port = StartSim();
    ASSERT_FALSE(port.isEmpty());
    const QString socket = Path(QStringLiteral("table.sock"));
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(socket);
    ASSERT_LT(std::size_t(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    QByteArray errors;
    EXPECT_EQ(RunStat({"read", "--port", port, "--day", "2014-10-14", "--no-history", "--csv", socket}, &errors), 5);
    EXPECT_TRUE(QString::fromUtf8(errors).contains(socket)) << errors.toStdString();
    EXPECT_TRUE(QString::fromUtf8(errors).contains(QStringLiteral("сокет"))) << errors.toStdString();
    EXPECT_EQ(TypeOf(socket), S_IFSOCK);
    ::close(listening);
}

// Two meters of one serial number on two buses: each workbook has a name
// of its own, as each CSV always had.
TEST_F(OutputGuardTest, WorkbooksOfTwoMetersWithOneSerialNumberBothStay)
{
    SimProgram sim(QlmSimPath());
    const QStringList ports = sim.Start({"--lines", "2", "--baud", "0"}, 2);
    ASSERT_EQ(ports.size(), 2);
    QByteArray errors;
    ASSERT_EQ(RunStat({"batch", "--port", ports[0], "--port", ports[1], "--day", "2014-10-14", "--addresses", "1",
                       "--format", "xlsx", "--out", "out", "--no-history"},
                      &errors),
              0)
        << errors.toStdString();
    const QStringList books = QDir(Path(QStringLiteral("out"))).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
    ASSERT_EQ(books.size(), 2) << books.join(' ').toStdString();
    EXPECT_TRUE(books.contains(QStringLiteral("12345_2014-10-14T00.xlsx"))) << books.join(' ').toStdString();
    for (const QString& book : books)
        EXPECT_TRUE(Bytes(Path(QStringLiteral("out/") + book)).startsWith("PK")) << book.toStdString();
}

} // namespace

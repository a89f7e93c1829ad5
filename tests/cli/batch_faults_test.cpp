// Batches over a simulated bus that mislead or lose meters: unusable and
// shared serial numbers, other periods and directions in one folder, a line
// lost in the middle of a meter, symbolic links planted in the folder. Run
// in process (RunBatch, RunRead) against MeterSim on a pseudo-terminal.

#include "fixed_present.h"
#include "own_port.h"
#include "program_language.h"
#include "batch_run.h"
#include "cli/batch_summary.h"
#include "form_fixture.h"
#include "line_reader.h"
#include "meter_sim.h"
#include "no_printers.h"
#include "progress.h"
#include "test_programs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <map>

namespace {

// The start of the 14 October period as summary file names spell it; Summary() falls back on it
// when a test names no period.
const QString Oct14 = QStringLiteral("2014-10-14T00");

// A missing or unreadable file gives the same empty array as an empty one, so a test that compares
// two results must first make sure one of them holds something.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The serial number field one meter of the bus answers instead of its own.
void AnswerSerialAt(MeterSim& bus, int address, const QByteArray& field)
{
    // The first byte of a request carries the address plus 127: meter 1 is 0x80, meter 2 is 0x81,
    // meter 3 is 0x82.
    const QByteArray request = QByteArray(1, char(address + 127)) + "\xFA" "N";
    // The override belongs to the whole bus, so it is set when this meter's request comes in and
    // cleared once the answer is out; otherwise the next meter would answer the same field. The
    // field is captured by value because the hook outlives this call.
    bus.OnRequest(request, [&bus, field] { bus.OverrideField('N', field); });
    bus.OnRequest(request, [&bus] { bus.ClearOverrides(); }, MeterSim::When::AfterAnswer);
}

// One simulated bus and one output folder per test. A test mends the line by putting a new
// simulator into bus_ while the folder stays, which is what a resumed batch starts from.
class BatchFaultsTest : public FormFixture {
protected:
    void SetUp() override
    {
        KeepPrintersAway();
        FormFixture::SetUp();
        bus_ = std::make_unique<MeterSim>(1);
        // The folder is only named here, not made: a test that plants something in it before the
        // first batch has to create it itself.
        out_ = QDir(Folder()).filePath(QStringLiteral("out"));
    }

    QString Out(const QString& name) const { return QDir(out_).filePath(name); }
    // System is needed to list a link whose target does not exist, and Hidden brings up dot files,
    // so anything left behind in the folder breaks an exact comparison. The list comes sorted by
    // name, and expected lists must be written in that order.
    QStringList OutFiles() const { return QDir(out_).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name); }

    // A batch as `qlm-stat batch --port <bus> --out out ...` runs it, with a
    // window of its own; `during` runs with the window before the batch.
    int Batch(const QStringList& arguments, const std::function<void(LineReader&)>& during = {})
    {
        LineReader window(nullptr, 1);
        if (during)
            during(window);
        // The port path is asked from the simulator at each call, so a batch after bus_ was
        // replaced goes to the new pseudo-terminal.
        const ReadCommand line = ParseReadCommand(QStringList{"batch", "--port", OwnPortPath(bus_->PortPath()), "--out", out_} + arguments);
        // Progress lines go to a temporary file that nobody reads, which keeps them out of the
        // test's own output.
        std::FILE* sink = std::tmpfile();
        Progress progress(sink);
        const int code = RunBatch(line, window, progress);
        std::fclose(sink);
        return code;
    }

    // Lines are keyed by the address as text. The period is the middle part of the file name, so
    // the reverse flow has a key of its own, such as 2014-10-14T00_reverse.
    QMap<QString, QStringList> Summary(const QString& period = Oct14) const
    {
        return ParseSummary(Contents(Out(QStringLiteral("summary_%1.csv").arg(period))));
    }

    // The addresses the meter requests went to, each once, in order.
    QList<int> AddressesAsked() const
    {
        QList<int> addresses;
        for (const QByteArray& request : bus_->Requests()) {
            // Without the cast a signed char would turn 0x82 into -126; as quint8 it is 130, and
            // 130 - 127 gives address 3. First bytes that yield nothing from 1 to 31 are passed
            // over below.
            const int address = quint8(request.at(0)) - 127;
            if (address >= 1 && address <= 31 && !addresses.contains(address))
                addresses.append(address);
        }
        return addresses;
    }

    // Held by pointer so that a test can swap it: a new simulator has no hooks and an empty
    // request log, so what AddressesAsked() returns then belongs to the later batch alone.
    std::unique_ptr<MeterSim> bus_;
    QString out_;
};

// What a summary line says of a meter: serial, status, file, note.
struct Line {
    // The strings are UTF-8 and are converted when compared, since statuses and notes are in
    // Russian.
    const char* serial;
    const char* status;
    const char* file;
    const char* note = "";
};

struct IdentityCase {
    const char* name;
    // Must be the addresses from 1 up without a gap: the test builds the range it asks for from
    // the size of this list, so three meters become 1-3.
    QList<int> bus;
    std::map<int, QByteArray> serialAnswers; // by address
    int exitCode;
    // All that the folder holds afterwards, the summary included, in the order OutFiles() sorts.
    QStringList files;
    std::map<int, Line> lines;
};

class BatchIdentityTest : public BatchFaultsTest, public testing::WithParamInterface<IdentityCase> {};

TEST_P(BatchIdentityTest, EachMeterIsKnownByItsOwnAnswerAndKeepsItsOwnFile)
{
    const IdentityCase& c = GetParam();
    bus_->SetBus(c.bus);
    for (const auto& [address, field] : c.serialAnswers)
        AnswerSerialAt(*bus_, address, field);
    const QString addresses = QStringLiteral("1-%1").arg(c.bus.size());
    EXPECT_EQ(Batch({"--day", "2014-10-14", "--addresses", addresses}), c.exitCode);

    EXPECT_EQ(OutFiles(), c.files);
    const QMap<QString, QStringList> summary = Summary();
    // Stops here on a wrong count, because the loop below looks only at the addresses the case
    // lists and would miss an extra line.
    ASSERT_EQ(summary.size(), qsizetype(c.lines.size()));
    for (const auto& [address, line] : c.lines) {
        // An address without a line gives an empty list, and value() on it gives empty strings, so
        // a lost line shows up as failed comparisons and not as a crash.
        const QStringList fields = summary.value(QString::number(address));
        SCOPED_TRACE(address);
        EXPECT_EQ(fields.value(SerialField), QString::fromUtf8(line.serial));
        EXPECT_EQ(fields.value(StatusField), QString::fromUtf8(line.status));
        EXPECT_EQ(fields.value(FileField), QString::fromUtf8(line.file));
        EXPECT_EQ(fields.value(NoteField), QString::fromUtf8(line.note));
        // A day runs from the record of 00:59 to that of 00:59 on the next day, both included,
        // which makes 25 records. The period is expected even for a meter that gave no usable
        // serial number.
        EXPECT_EQ(fields.value(FromField), QStringLiteral("2014-10-14T00:59"));
        EXPECT_EQ(fields.value(ToField), QStringLiteral("2014-10-15T00:59"));
        EXPECT_EQ(fields.value(DirectionField), QStringLiteral("прямой"));
    }
    // Every table is its own meter's: no two files alike.
    QSet<QByteArray> tables;
    // Catches a table written under another meter's name, which the file names alone would not
    // show.
    for (const QString& file : c.files) {
        if (file.startsWith(QStringLiteral("summary_")))
            continue;
        EXPECT_FALSE(tables.contains(Contents(Out(file)))) << file.toStdString();
        tables.insert(Contents(Out(file)));
    }
}

// Only the unreadable serial number makes the batch end with 1, as that meter gets no table. A
// shared number or one unfit for a file name still leaves each meter read: the address goes into
// the file name, the summary explains it in a note, and the code is 0.
INSTANTIATE_TEST_SUITE_P(
    SerialNumbers, BatchIdentityTest,
    testing::Values(
        // The meter's answer is no number: it is not named by the meter before.
        IdentityCase{"UnreadableSerial", {1, 2, 3}, {{2, "20a02.0"}}, 1,
                     {"20001_2014-10-14T00.csv", "20003_2014-10-14T00.csv", "summary_2014-10-14T00.csv"},
                     {{1, {"20001", "ok", "20001_2014-10-14T00.csv"}},
                      {2, {"", "нет ответа", ""}},
                      {3, {"20003", "ok", "20003_2014-10-14T00.csv"}}}},
        IdentityCase{"TwoMetersOneSerial", {1, 2}, {{2, " 20001.0"}}, 0,
                     {"20001_2014-10-14T00.csv", "20001_addr02_2014-10-14T00.csv", "summary_2014-10-14T00.csv"},
                     {{1, {"20001", "ok", "20001_2014-10-14T00.csv", "серийный номер как у 2"}},
                      {2, {"20001", "ok", "20001_addr02_2014-10-14T00.csv", "серийный номер как у 1"}}}},
        // A number, but no name: 308 digits.
        IdentityCase{"HugeSerial", {1, 2, 3}, {{2, "   9e307"}}, 0,
                     {"20001_2014-10-14T00.csv", "20003_2014-10-14T00.csv", "addr02_2014-10-14T00.csv",
                      "summary_2014-10-14T00.csv"},
                     {{1, {"20001", "ok", "20001_2014-10-14T00.csv"}},
                      {2, {"9e307", "ok", "addr02_2014-10-14T00.csv", "серийный номер не годится для имени файла"}},
                      {3, {"20003", "ok", "20003_2014-10-14T00.csv"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchFaultsTest, AResumedBatchReadsTheMeterWhoseSerialNumberWasUnreadable)
{
    bus_->SetBus({1, 2, 3});
    AnswerSerialAt(*bus_, 2, "20a02.0");
    ASSERT_EQ(Batch({"--day", "2014-10-14", "--addresses", "1-3"}), 1);
    const QByteArray first = Contents(Out(QStringLiteral("20001_2014-10-14T00.csv")));
    // Two missing files would compare equal further down, so the table has to hold something now.
    ASSERT_FALSE(first.isEmpty());

    // Mended: the retry pass reads meter 2, and only meter 2.
    bus_ = std::make_unique<MeterSim>(1);
    bus_->SetBus({1, 2, 3});
    EXPECT_EQ(Batch({"--day", "2014-10-14", "--addresses", "1-3", "--resume"}), 0);
    EXPECT_EQ(AddressesAsked(), QList<int>{2});
    EXPECT_EQ(OutFiles(), (QStringList{"20001_2014-10-14T00.csv", "20002_2014-10-14T00.csv", "20003_2014-10-14T00.csv",
                                       "summary_2014-10-14T00.csv"}));
    // The table of a meter already done is byte for byte what the first run wrote.
    EXPECT_EQ(Contents(Out(QStringLiteral("20001_2014-10-14T00.csv"))), first);
    const QMap<QString, QStringList> summary = Summary();
    for (const QString address : {"1", "2", "3"})
        EXPECT_EQ(summary.value(address).mid(SerialField, 2), (QStringList{"2000" + address, "ok"})) << address.toStdString();
}

// Monthly runs into one folder: each period and direction keeps its own
// summary, and a resumed run continues only its own.
TEST_F(BatchFaultsTest, OtherPeriodsAndDirectionsNeverTouchEachOther)
{
    bus_->SetBus({1, 2});
    ASSERT_EQ(Batch({"--day", "2014-10-14", "--addresses", "1-2"}), 0);
    // Kept to show after each later run that the October summary has not changed by a byte.
    const QByteArray october = Contents(Out(QStringLiteral("summary_2014-10-14T00.csv")));
    // A summary from before per-period summaries: left as it is.
    const QByteArray old("\xEF\xBB\xBF" "old,summary\r\n1,20001,ok\r\n");
    QFile oldFile(Out(QStringLiteral("summary.csv")));
    ASSERT_TRUE(oldFile.open(QIODevice::WriteOnly));
    oldFile.write(old);
    oldFile.close();

    // November, resumed, interrupted while meter 2 is read.
    int hook = 0;
    const int interrupted = Batch({"--day", "2014-11-20", "--addresses", "1-2", "--resume"}, [&](LineReader& window) {
        // Index 7900 is (11 - 1) * 744 + (20 - 1) * 24 + 4, the 04:59 record of 20 November, and
        // 0x81 is meter 2. The literal is split because a hex escape would otherwise swallow the
        // digits after it.
        hook = bus_->OnRequest(QByteArray("\x81\xF5" "7900"), [&window] { window.Interrupt(SIGINT); });
    });
    // The hook refers to the window inside Batch(), which is gone by now; the last run of this
    // test asks for the same record again and would call into it.
    bus_->RemoveHook(hook);
    // 128 plus SIGINT, which is 2.
    EXPECT_EQ(interrupted, 130);
    const QMap<QString, QStringList> november = Summary(QStringLiteral("2014-11-20T00"));
    // Four columns in a row: serial number, status, records answered, records asked.
    EXPECT_EQ(november.value("1").mid(SerialField, 4), (QStringList{"20001", "ok", "25", "25"}));
    // The day begins at index 7896, so an interrupt at 7900 comes with the fifth record. Five are
    // expected, that one among them: the record in hand is finished before the batch stops.
    EXPECT_EQ(november.value("2").mid(SerialField, 4), (QStringList{"20002", "прервано", "5", "25"}));
    EXPECT_EQ(november.value("2").value(FromField), QStringLiteral("2014-11-20T00:59"));
    EXPECT_EQ(Contents(Out(QStringLiteral("summary_2014-10-14T00.csv"))), october);
    EXPECT_EQ(Contents(Out(QStringLiteral("summary.csv"))), old);

    // The reverse flow of October, resumed: no forward file counts for it.
    bus_->ClearRequests();
    // Forward tables of both meters for this very day lie in the folder, so a resume that looked
    // at meter and day alone would skip both.
    EXPECT_EQ(Batch({"--day", "2014-10-14", "--addresses", "1-2", "--reverse", "--resume"}), 0);
    EXPECT_EQ(AddressesAsked(), (QList<int>{1, 2}));
    // The file name and the direction column are the program's own word; this looks at what meter
    // 2 was really asked on the line.
    EXPECT_TRUE(bus_->Requests().contains(QByteArray("\x81\xFA" "q")));
    const QMap<QString, QStringList> reverse = Summary(QStringLiteral("2014-10-14T00_reverse"));
    EXPECT_EQ(reverse.value("2").value(FileField), QStringLiteral("20002_2014-10-14T00_reverse.csv"));
    EXPECT_EQ(reverse.value("2").value(DirectionField), QStringLiteral("обратный"));
    EXPECT_EQ(Contents(Out(QStringLiteral("summary_2014-10-14T00.csv"))), october);

    // November resumed again: only the meter that was cut short.
    bus_->ClearRequests();
    EXPECT_EQ(Batch({"--day", "2014-11-20", "--addresses", "1-2", "--resume"}), 0);
    EXPECT_EQ(AddressesAsked(), QList<int>{2});
    EXPECT_EQ(Summary(QStringLiteral("2014-11-20T00")).value("2").mid(SerialField, 4),
              (QStringList{"20002", "ok", "25", "25"}));
    // The whole folder: six tables, three summaries by period and direction, and the old summary.
    EXPECT_EQ(OutFiles(), (QStringList{"20001_2014-10-14T00.csv", "20001_2014-10-14T00_reverse.csv",
                                       "20001_2014-11-20T00.csv", "20002_2014-10-14T00.csv",
                                       "20002_2014-10-14T00_reverse.csv", "20002_2014-11-20T00.csv", "summary.csv",
                                       "summary_2014-10-14T00.csv", "summary_2014-10-14T00_reverse.csv",
                                       "summary_2014-11-20T00.csv"}));
}

// The line goes while meter 3 of 5 is read: meter 3 keeps what was read,
// meters 4 and 5 were never asked and say so, and the retry pass reads
// those three alone.
TEST_F(BatchFaultsTest, ALineLostInTheMiddleOfAMeterKeepsWhatWasReadAndTheRestAreReadOnResume)
{
    bus_->SetBus({1, 2, 3, 4, 5});
    // 0x82 is meter 3. The day starts at index 7008, so 7022 is its fifteenth record, 14:59, and
    // 14 records have been answered when the line closes.
    bus_->OnRequest(QByteArray("\x82\xF5" "7022"), [this] { bus_->ClosePeer(); });
    EXPECT_EQ(Batch({"--day", "2014-10-14", "--addresses", "1-5"}), 3);
    QMap<QString, QStringList> summary = Summary();
    ASSERT_EQ(summary.keys(), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(summary.value("1").value(StatusField), QStringLiteral("ok"));
    const QStringList line = summary.value("3");
    // The count asked stays that of the whole period, 25, although the line was gone before the
    // rest could be requested.
    EXPECT_EQ(line.mid(SerialField, 4), (QStringList{"20003", "прервано", "14", "25"}));
    EXPECT_FALSE(line.value(VolumeField).isEmpty());
    EXPECT_EQ(line.value(FileField), QStringLiteral("20003_2014-10-14T00.csv"));
    // A plain table: the records read, then their totals.
    const QList<QByteArray> rows = Contents(Out(line.value(FileField))).split('\n');
    // An assertion that ends the test, since rows[16] is read next and must exist.
    ASSERT_EQ(rows.size(), 18);
    // The totals run to the last record answered, 13:59: the line took 14:59.
    EXPECT_TRUE(rows[16].startsWith("2014-10-14T00:59,2014-10-14T13:59,")) << rows[16].toStdString();
    for (const QString address : {"4", "5"}) {
        const QStringList unread = summary.value(address);
        // The serial number is empty because it is learned from the meter's answer, and these two
        // were not asked. The period and the count of 25 come from the command, so they are filled
        // in all the same.
        EXPECT_EQ(unread.mid(SerialField, 4), (QStringList{"", "не опрошен", "0", "25"})) << address.toStdString();
        EXPECT_EQ(unread.value(NoteField), QStringLiteral("линия потеряна до опроса"));
        EXPECT_EQ(unread.value(FileField), QString());
        EXPECT_EQ(unread.value(ToField), QStringLiteral("2014-10-15T00:59"));
    }

    // The old simulator has closed its end of the line, so the resumed batch needs a new one.
    bus_ = std::make_unique<MeterSim>(1);
    bus_->SetBus({1, 2, 3, 4, 5});
    EXPECT_EQ(Batch({"--day", "2014-10-14", "--addresses", "1-5", "--resume"}), 0);
    EXPECT_EQ(AddressesAsked(), (QList<int>{3, 4, 5}));
    summary = Summary();
    for (const QString address : {"1", "2", "3", "4", "5"})
        EXPECT_EQ(summary.value(address).mid(SerialField, 2), (QStringList{"2000" + address, "ok"})) << address.toStdString();
}

TEST_F(BatchFaultsTest, AFilePlantedAsALinkIsRefusedAndTheOtherMetersAreRead)
{
    bus_->SetBus({1, 2});
    const QString victim = QDir(Folder()).filePath(QStringLiteral("victim.csv"));
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me\n");
    file.close();
    // No batch has run yet, so the folder must be made before a link can be put into it.
    ASSERT_TRUE(QDir().mkpath(out_));
    const QString link = Out(QStringLiteral("20001_2014-10-14T00.csv"));
    ASSERT_TRUE(QFile::link(victim, link));

    // The batch goes on to meter 2 after the refusal, and the code 5 still tells that a file could
    // not be written.
    EXPECT_EQ(Batch({"--day", "2014-10-14", "--addresses", "1-2"}), 5);
    EXPECT_EQ(Contents(victim), QByteArray("keep me\n"));
    // The link must survive too: replacing it by a rename would spare the victim yet remove what
    // stood in the folder.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), victim);
    const QMap<QString, QStringList> summary = Summary();
    const QString status = summary.value("1").value(StatusField);
    // The status column itself carries the reason, with the path of the refused file in it.
    EXPECT_TRUE(status.contains(link) && status.contains(QStringLiteral("символическая ссылка"))) << status.toStdString();
    EXPECT_EQ(summary.value("1").value(FileField), QString());
    EXPECT_EQ(summary.value("2").mid(SerialField, 2), (QStringList{"20002", "ok"}));
    EXPECT_TRUE(QFileInfo(Out(QStringLiteral("20002_2014-10-14T00.csv"))).isFile());
}

TEST_F(BatchFaultsTest, ASummaryPlantedAsALinkStopsTheBatchBeforeTheLine)
{
    bus_->SetBus({1, 2});
    const QString victim = QDir(Folder()).filePath(QStringLiteral("victim.csv"));
    ASSERT_TRUE(QDir().mkpath(out_));
    const QString link = Out(QStringLiteral("summary_2014-10-14T00.csv"));
    ASSERT_TRUE(QFile::link(victim, link)); // dangling: writing through it would make the victim

    EXPECT_EQ(Batch({"--day", "2014-10-14", "--addresses", "1-2"}), 2);
    // The summary is checked before the line is used, so a batch that could not report its results
    // does not spend time reading meters.
    EXPECT_TRUE(bus_->Requests().isEmpty());
    EXPECT_FALSE(QFile::exists(victim));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), victim);
    // The link alone, listed although its target does not exist; no table and no lock file beside
    // it.
    EXPECT_EQ(OutFiles(), QStringList{"summary_2014-10-14T00.csv"});
}

// A second batch, the program itself, started on the same folder while the
// first reads its first meter.
TEST_F(BatchFaultsTest, ASecondBatchOnTheSameFolderStopsBeforeTheLine)
{
    bus_->SetBus({1, 2});
    // Stays -1 if the hook did not run, or the second program did not end normally, so neither can
    // pass for the expected 2.
    int secondCode = -1;
    QByteArray secondErrors;
    // Index 7010 is 7008 + 2, the third record of the day at meter 1. The hook waits for the
    // second program to end, so its whole life falls within the first batch's read.
    const int hook = bus_->OnRequest(QByteArray("\x80\xF5" "7010"), [&] {
        QProcess second;
        // The message is compared in English below, so the language must not depend on the machine
        // that runs the test.
        second.setProcessEnvironment(InLanguage(WithPresent(QProcessEnvironment::systemEnvironment()), "C.UTF-8"));
        second.start(QlmStatPath(), {"batch", "--port", OwnPortPath(bus_->PortPath()), "--day", "2014-10-14",
                                                        "--out", out_, "--addresses", "1-2"});
        // Inside a lambda a failed assertion leaves only the lambda; the test goes on, and
        // secondCode still at -1 fails it later.
        ASSERT_TRUE(second.waitForFinished(60000));
        secondCode = second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
        secondErrors = second.readAllStandardError();
    });
    EXPECT_EQ(Batch({"--day", "2014-10-14", "--addresses", "1-2"}), 0);
    // The hook writes to locals of this test by reference, so it must not stay on a simulator that
    // outlives them.
    bus_->RemoveHook(hook);
    EXPECT_EQ(secondCode, 2);
    EXPECT_TRUE(secondErrors.contains("another batch is writing into this folder")) << secondErrors.toStdString();
    // One line and no more: the refusal comes without usage text or progress.
    EXPECT_EQ(secondErrors.count('\n'), 1) << secondErrors.toStdString();
    // Nothing of the second reached the line: each meter identified once.
    EXPECT_EQ(bus_->Requests().count(QByteArray("\x80\xFA" "N")), 1);
    EXPECT_EQ(bus_->Requests().count(QByteArray("\x81\xFA" "N")), 1);
    // The lock goes with the batch that held it.
    EXPECT_EQ(OutFiles(), (QStringList{"20001_2014-10-14T00.csv", "20002_2014-10-14T00.csv", "summary_2014-10-14T00.csv"}));
}

// `read --csv F --pdf G`: each file on its own.
struct ReadFilesCase {
    const char* name;
    // At most one of the two csv flags may be set, as the link and the folder take the same path.
    bool csvIsLink;
    bool csvIsFolder;
    bool pdfIsFolder;
};

class ReadFilesTest : public BatchFaultsTest, public testing::WithParamInterface<ReadFilesCase> {};

TEST_P(ReadFilesTest, OneFileThatFailsKeepsNoOtherFromBeingWritten)
{
    const ReadFilesCase& c = GetParam();
    const QString csv = QDir(Folder()).filePath(QStringLiteral("day.csv"));
    const QString pdf = QDir(Folder()).filePath(QStringLiteral("day.pdf"));
    const QString victim = QDir(Folder()).filePath(QStringLiteral("victim"));
    if (c.csvIsLink) {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me\n");
        file.close();
        ASSERT_TRUE(QFile::link(victim, csv));
    }
    // A folder in the file's place is a failure of another kind than a link: it cannot be opened
    // for writing at all.
    if (c.csvIsFolder)
        ASSERT_TRUE(QDir().mkpath(csv));
    if (c.pdfIsFolder)
        ASSERT_TRUE(QDir().mkpath(pdf));

    LineReader window(nullptr, 1);
    const ReadCommand line = ParseReadCommand(
        {"read", "--port", OwnPortPath(bus_->PortPath()), "--day", "2014-10-14", "--csv", csv, "--pdf", pdf});
    std::FILE* sink = std::tmpfile();
    Progress progress(sink);
    // The same code as for a batch with a refused table, whichever of the two files failed.
    EXPECT_EQ(RunRead(line, window, progress), 5);
    std::fclose(sink);

    if (c.csvIsLink) {
        EXPECT_EQ(Contents(victim), QByteArray("keep me\n"));
        EXPECT_EQ(QFileInfo(csv).symLinkTarget(), victim);
    }
    // The other file must be there with its contents, not merely exist: here the totals row over
    // the whole day, below the signature a PDF begins with.
    if (!c.csvIsLink && !c.csvIsFolder)
        EXPECT_TRUE(Contents(csv).contains("2014-10-14T00:59,2014-10-15T00:59,"));
    if (!c.pdfIsFolder)
        EXPECT_TRUE(Contents(pdf).startsWith("%PDF"));
    // Nothing half-written is left beside them.
    for (const QString& name : QDir(Folder()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.endsWith(QStringLiteral(".tmp"))) << name.toStdString();
}

// Each case spoils exactly one of the two files, so the other has to come out whole each time.
INSTANTIATE_TEST_SUITE_P(Files, ReadFilesTest,
                         testing::Values(ReadFilesCase{"CsvIsALink", true, false, false},
                                         ReadFilesCase{"CsvIsAFolder", false, true, false},
                                         ReadFilesCase{"PdfIsAFolder", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

/*
 * Reads one day's hourly records from a simulated meter and checks both ends: the outcome and
 * table the reader returns, and the request bytes the simulator logged. Each test calls Start()
 * first, because requests and commands take their port from the simulator, and then hands its work
 * to the one reader the fixture keeps. Errors the reader reports through its callback collect in a
 * list beside it. Hooks on the simulator interrupt the read or cut the line at a chosen record, so
 * the counts expected afterwards are exact. The tests of whole commands also read back the CSV
 * files and workbooks from disk.
 */
#include "batch_run.h"
#include "own_port.h"
#include "export/read_outputs.h"
#include "line_reader.h"
#include "no_printers.h"
#include "progress.h"
#include "read_fixture.h"
#include "requests_taken.h"
#include "table_export.h"
#include "workbook_reader.h"


#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <csignal>

namespace {

// The command line's reader against the simulated meter, on 1 ms ticks so a
// read takes a second.
class LineReaderTest : public ReadFixture {
protected:
    void SetUp() override
    {
        KeepPrintersAway();
        ReadFixture::SetUp();
    }

    // Built on first use and kept for the whole test, so a later call meets the same reader, its
    // link included: the hang-up test relies on this, and so does the second pass of the reply
    // wait test.
    LineReader& Reader()
    {
        if (!reader_) {
            reader_ = std::make_unique<LineReader>([this](const QString& text) { readerErrors_.append(text); }, 1);
            // The lambda looks up now_ at each call instead of copying it, so a test can move the
            // clock even after the reader exists.
            reader_->Now = [this] { return now_; };
        }
        return *reader_;
    }

    // Dereferences sim_ for the port path, so the simulator must exist by then. The address keeps
    // its default unless the test sets one; a bus test has to.
    MeterReadRequest Request(const ReadPeriod& period) const
    {
        MeterReadRequest request;
        request.port = ParseLineAddress(OwnPortPath(sim_->PortPath()));
        request.period = period;
        return request;
    }

    std::unique_ptr<LineReader> reader_;
    QStringList readerErrors_;
};

TEST_F(LineReaderTest, AddressesAMeterOfTheBus)
{
    Start();
    sim_->SetBus({1, 2, 3});
    MeterReadRequest request = Request({true, QDate(2014, 10, 14), 0});
    // On the wire an address is sent as 0x80 plus the address less one: 3 gives 0x82, and the 5 of
    // a later test gives 0x84.
    request.address = 3;
    const MeterReadResult result = Reader().Read(request);
    EXPECT_EQ(result.outcome.serial, QStringLiteral("20003"));
    EXPECT_EQ(StatusOf(result.outcome), QStringLiteral("ok"));
    // Every request went to address 3 (0x82), and its archive is its own.
    for (const QByteArray& sent : sim_->Requests())
        EXPECT_EQ(quint8(sent[0]), 0x82) << sent.toHex(' ').toStdString();
    const ArchiveModel* model = sim_->ModelAt(3);
    ASSERT_NE(model, nullptr);
    // The base record's volume, the first of a read, has 7 decimals.
    EXPECT_EQ(result.read.read.table.Cell(1, 1).trimmed(),
              QString::asprintf("%.7f", double(float(model->Volume(7008, true)))));
    // Guards the check above: if meters 1 and 3 held the same volume, reading the wrong archive
    // would go unnoticed.
    EXPECT_NE(model->VolumeMilli(7008, true), sim_->ModelAt(1)->VolumeMilli(7008, true));
}

TEST_F(LineReaderTest, CtrlCEndsTheReadAfterItsRecordWithTotals)
{
    Start();
    // Records count from the base one, 7008, so 7008 + 9 is the tenth. The interrupt comes while
    // that record is being requested, and the reader still finishes it: 10 answered, of the 25
    // that a base record and 24 hours make.
    sim_->OnRequest(MeterSim::ArchiveRequestOf(7008 + 9), [this] { Reader().Interrupt(SIGINT); });
    const MeterReadResult result = Reader().Read(Request({true, QDate(2014, 10, 14), 0}));
    EXPECT_TRUE(result.outcome.interrupted);
    EXPECT_EQ(StatusOf(result.outcome), QStringLiteral("прервано"));
    EXPECT_EQ(result.outcome.answered, 10);
    EXPECT_EQ(result.outcome.asked, 25);
    const TableText& table = result.read.read.table;
    // Cell takes the column, then the row. Row 0 is the heading and rows 1 to 10 are the records,
    // so the totals stand on row 11; ten records span nine hours.
    EXPECT_EQ(table.Cell(0, 11), QStringLiteral("За 09 ч "));
    EXPECT_EQ(result.outcome.totalVolume, table.Cell(2, 11).trimmed());
    // An interrupted read still sends this last request after its records instead of stopping
    // dead.
    EXPECT_EQ(sim_->Requests().last(), QByteArray("\x80\xFA" "T"));

    // Emptied so that the list below holds the hang-up's requests alone. The interrupted read left
    // the port open; HangUp is what closes it.
    sim_->ClearRequests();
    Reader().HangUp();
    EXPECT_EQ(RequestsTaken(*sim_), (QList<QByteArray>{"+++", "ATH\r"}));
    EXPECT_FALSE(Reader().Engine().Port().Connected());
}

// The line goes while record 14 is positioned: the 14 records read before
// stay, with the totals of the 13 hours between them, and the read asked its
// whole day.
TEST_F(LineReaderTest, ALineLostMidReadKeepsTheRecordsReadAndTheirTotals)
{
    Start();
    // Fires on the request for record 14 counted from 0, so records 0 to 13 have been answered by
    // then, which makes 14.
    sim_->OnRequest(MeterSim::ArchiveRequestOf(7008 + 14), [this] { sim_->ClosePeer(); });
    const MeterReadResult result = Reader().Read(Request({true, QDate(2014, 10, 14), 0}));
    EXPECT_TRUE(result.lineFailed);
    EXPECT_TRUE(result.hasTable);
    EXPECT_TRUE(result.outcome.interrupted);
    EXPECT_EQ(StatusOf(result.outcome), QStringLiteral("прервано"));
    EXPECT_EQ(result.outcome.serial, QStringLiteral("12345")); // identified before the line went
    EXPECT_EQ(result.outcome.answered, 14);
    EXPECT_EQ(result.outcome.asked, 25);
    const TableText& table = result.read.read.table;
    // The 14 answered records fill rows 1 to 14 and the lost one keeps row 15, which puts the
    // totals on row 16, one row further than after an interrupt.
    EXPECT_EQ(table.Cell(0, 16), QStringLiteral("За 13 ч "));
    EXPECT_FALSE(result.outcome.totalVolume.isEmpty());
    EXPECT_EQ(result.outcome.totalVolume, table.Cell(2, 16).trimmed());
    const QList<QByteArray> lines = TableCsvOf(result.read.read).split('\n');
    ASSERT_EQ(lines.size(), 18); // the heading, the base, 14 periods, the record the line took, the totals, the end
    // The totals run to the last record answered, 13:59, as "За 13 ч" says.
    EXPECT_TRUE(lines[16].startsWith("2014-10-14T00:59,2014-10-14T13:59,")) << lines[16].toStdString();
    // What happened and what was kept, then the port's own error on a line of its own.
    ASSERT_EQ(readerErrors_.size(), 1);
    const QStringList error = readerErrors_[0].split(QLatin1Char('\n'));
    ASSERT_EQ(error.size(), 2) << readerErrors_[0].toStdString();
    EXPECT_EQ(error[0], QStringLiteral("Связь со счётчиком потеряна: прочитано 14 записей из 25"));
    EXPECT_TRUE(error[1].startsWith(QStringLiteral("Ошибка "))) << error[1].toStdString();
}

TEST_F(LineReaderTest, AMeterThatDoesNotSayWhoItIsIsAskedNoRecordAndTheLineSaysWhatItSaw)
{
    Start();
    MeterReadRequest request = Request({true, QDate(2014, 10, 14), 0});
    request.address = 5; // nobody there
    const MeterReadResult result = Reader().Read(request);
    EXPECT_EQ(StatusOf(result.outcome), QStringLiteral("нет ответа"));
    EXPECT_TRUE(result.outcome.serial.isEmpty());
    EXPECT_EQ(result.outcome.asked, 25);
    EXPECT_EQ(result.outcome.answered, 0);
    // Silence is not a failed line: the port opened and took the requests, so only the meter is at
    // fault and there is no table to keep.
    EXPECT_FALSE(result.lineFailed);
    EXPECT_FALSE(result.hasTable);
    // The serial number, tried three times, ends the read.
    EXPECT_EQ(sim_->Requests(), (QList<QByteArray>{"\x84\xFA" "N", "\x84\xFA" "N", "\x84\xFA" "N"}));
    // One text serves three places: the error callback, the outcome, and the last field of the
    // meter's summary line.
    const QString silence = SilentMeterText(LineHeard::Nothing);
    EXPECT_EQ(readerErrors_, QStringList{silence});
    EXPECT_EQ(result.outcome.silence, silence);
    EXPECT_EQ(SummaryFields(result.outcome, {}).last(), silence);
}

// Every answer the line loses is asked again: the read is whole, and the
// meter's line says how many requests it took.
TEST_F(LineReaderTest, AnswersTheLineLosesAreAskedAgainAndCounted)
{
    Start();
    sim_->SetDrop(0.1);
    // A fixed seed makes the simulator drop the same answers on every run, so the counts below do
    // not vary.
    sim_->SetFaultSeed(5);
    const MeterReadResult result = Reader().Read(Request({true, QDate(2014, 10, 14), 0}));
    EXPECT_EQ(StatusOf(result.outcome), QStringLiteral("ok"));
    EXPECT_EQ(result.outcome.answered, 25);
    // No request lost three answers in a row here: one try more for each.
    ASSERT_GE(sim_->Faults().size(), 5);
    EXPECT_EQ(result.outcome.askedAgain, sim_->Faults().size());
    QTemporaryFile progress;
    ASSERT_TRUE(progress.open());
    {
        // Progress writes through a FILE of its own, and fclose flushes it; reading the temporary
        // file before that could find it empty.
        std::FILE* out = std::fopen(QFile::encodeName(progress.fileName()).constData(), "w");
        Progress line(out);
        line.MeterStarted(0, 1, QStringLiteral("1"));
        line.MeterEnded(result.outcome);
        std::fclose(out);
    }
    EXPECT_EQ(progress.readAll(), QStringLiteral("[1/1] 1: 12345 ok, 25/25 records, %1 asked again\n")
                                      .arg(sim_->Faults().size())
                                      .toUtf8());
}

// A slow line's wait, raised for the read; the link's own is never lowered.
TEST_F(LineReaderTest, TheReplyWaitIsRaisedForASlowLine)
{
    Start();
    MeterReadRequest request = Request({true, QDate(2014, 10, 14), 0});
    now_ = QDateTime(QDate(2014, 10, 14), QTime(1, 30));
    // With 1 ms ticks a wait of 300 ms becomes 300 ticks, while 5 ms falls below the link's own 10
    // and leaves it at 10. The order matters: the second pass uses the same reader, so it also
    // shows that the raised wait does not outlast its read.
    for (const auto& [waitMs, ticks] : {std::pair{300, 300}, std::pair{5, 10}}) {
        request.waitMs = waitMs;
        const MeterReadResult result = Reader().Read(request);
        EXPECT_EQ(StatusOf(result.outcome), QStringLiteral("ok"));
        EXPECT_EQ(Reader().Engine().ReplyWaitTicks(), ticks) << waitMs; // 1 ms ticks
    }
}

TEST_F(LineReaderTest, ReadWritesTheWorkbookBesideTheCsvWithTheSameNumbers)
{
    Start();
    const QDir out(Folder());
    const ReadCommand line = ParseReadCommand({"read", "--port", OwnPortPath(sim_->PortPath()), "--day", "2014-10-14T05", "--reverse",
                                               "--csv", out.filePath("day.csv"), "--xlsx", out.filePath("day.xlsx")});
    std::FILE* sink = std::tmpfile();
    Progress progress(sink);
    EXPECT_EQ(RunRead(line, Reader(), progress), 0);
    std::fclose(sink);

    QFile csvFile(out.filePath("day.csv"));
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    // Drops the file's first three bytes, which touches only the heading row, and no check below
    // reads that row.
    const QList<QByteArray> csv = csvFile.readAll().mid(3).split('\n');
    ASSERT_EQ(csv.size(), 28); // headings, 25 record rows, totals, and the empty end
    const ReadBackWorkbook book = ReadWorkbook(out.filePath("day.xlsx"));
    // The 25 records and the totals row make 26 rows from SheetFirstRecordRow on.
    ASSERT_EQ(book.rows.size(), SheetFirstRecordRow + 26);
    EXPECT_EQ(book.Value(3, 1).toString(), QStringLiteral("обратный"));
    // CSV row 0 is the heading, so record r stands on CSV row r and on sheet row
    // SheetFirstRecordRow + r - 1. The columns do not line up either: field 7 is column 6 and
    // field 9 is column 7, since the direction in field 8 is looked for once, at the head of the
    // sheet.
    for (int r = 1; r <= 25; ++r) {
        const QList<QByteArray> fields = csv[r].trimmed().split(',');
        ASSERT_EQ(fields.size(), 10) << r;
        const int row = SheetFirstRecordRow + r - 1;
        EXPECT_EQ(book.Value(row, 1).toString(), QString::fromUtf8(fields[1])) << r;
        EXPECT_EQ(book.Value(row, 2).toDouble(), fields[2].toDouble()) << r;
        EXPECT_EQ(book.Value(row, 3).toDouble(), fields[3].toDouble()) << r;
        // Allows half a unit of the fourth decimal, so the two files may differ by rounding here,
        // while the other numbers must be equal.
        EXPECT_NEAR(book.Value(row, 6).toDouble(), fields[7].toDouble(), 0.00005) << r;
        EXPECT_EQ(fields[8], QStringLiteral("обратный").toUtf8()) << r;
        EXPECT_EQ(book.Value(row, 7).toDouble(), fields[9].toDouble()) << r;
    }
    const QList<QByteArray> totals = csv[26].trimmed().split(',');
    EXPECT_EQ(totals[2], QByteArray("итого"));
    EXPECT_EQ(book.Cached(SheetFirstRecordRow + 25, 3).toDouble(), totals[3].toDouble());
    EXPECT_NEAR(book.Cached(SheetFirstRecordRow + 25, 6).toDouble(), totals[7].toDouble(), 0.00005);
}

TEST_F(LineReaderTest, ABatchWritesWorkbooksWhenAskedTo)
{
    Start();
    sim_->SetBus({1, 2});
    const QString out = QDir(Folder()).filePath(QStringLiteral("out"));
    const ReadCommand line = ParseReadCommand({"batch", "--port", OwnPortPath(sim_->PortPath()), "--day", "2014-10-14", "--out", out,
                                               "--addresses", "1-2", "--format", "xlsx"});
    std::FILE* sink = std::tmpfile();
    Progress progress(sink);
    EXPECT_EQ(RunBatch(line, Reader(), progress), 0);
    std::fclose(sink);
    // Hidden files are listed too, so a leftover dot file in the folder would fail the comparison.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"20001_2014-10-14T00.xlsx", "20002_2014-10-14T00.xlsx", "summary_2014-10-14T00.csv"}));
    const ReadBackWorkbook book = ReadWorkbook(QDir(out).filePath(QStringLiteral("20002_2014-10-14T00.xlsx")));
    EXPECT_EQ(book.Value(0, 1).toString(), QStringLiteral("20002"));
    EXPECT_EQ(book.rows.size(), SheetFirstRecordRow + 26);

    // The summary names the workbooks, so a resumed batch finds them and reads nobody again.
    QFile summary(QDir(out).filePath(QStringLiteral("summary_2014-10-14T00.csv")));
    ASSERT_TRUE(summary.open(QIODevice::ReadOnly));
    EXPECT_TRUE(summary.readAll().contains("20002_2014-10-14T00.xlsx"));
    // Clears the first batch's requests, or the loop below would find them and fail. The resumed
    // command repeats the folder and the day, which lead it to the same summary.
    sim_->ClearRequests();
    const ReadCommand resumed = ParseReadCommand({"batch", "--port", OwnPortPath(sim_->PortPath()), "--day", "2014-10-14", "--out",
                                                  out, "--addresses", "1-2", "--format", "xlsx", "--resume"});
    std::FILE* again = std::tmpfile();
    Progress quiet(again);
    EXPECT_EQ(RunBatch(resumed, Reader(), quiet), 0);
    std::fclose(again);
    // 0x80 and 0x81 are the address bytes of meters 1 and 2. Other traffic on the line is allowed;
    // only a request to a meter is refused.
    for (const QByteArray& request : sim_->Requests())
        EXPECT_FALSE(request.startsWith('\x80') || request.startsWith('\x81')) << request.toHex(' ').toStdString();
}

TEST_F(LineReaderTest, APortThatIsNotThereFailsTheLine)
{
    Start();
    MeterReadRequest request = Request({true, QDate(2014, 10, 14), 0});
    request.port = ParseLineAddress(QDir(Folder()).filePath(QStringLiteral("no-such-port")));
    const MeterReadResult result = Reader().Read(request);
    EXPECT_TRUE(result.lineFailed);
    EXPECT_FALSE(result.hasTable);
    ASSERT_EQ(readerErrors_.size(), 1);
    // No meter was asked anything: the port's own message says why.
    EXPECT_EQ(StatusOf(result.outcome), StatusNotReached);
    // The callback gets the message on separate lines, and the outcome holds it on one, joined by
    // a colon. replace() edits the stored string in place, so readerErrors_ holds the joined text
    // from here on.
    EXPECT_EQ(result.outcome.notReached, readerErrors_.first().replace(QLatin1Char('\n'), QStringLiteral(": ")));
    // The count asked comes from the period, not from what was sent, so it is 25 even though no
    // meter was reached.
    EXPECT_EQ(result.outcome.asked, 25);
}

} // namespace

/*
 * Follows a meter's outcome into the batch summary: to a status, a line of fields and a note, and
 * then through writing, parsing and writing again. The round-trip tests go from MeterOutcome
 * through SummaryFields and SummaryFile to bytes, and back through ParseSummary to a map keyed by
 * target. A note comes partly from the read itself and partly from comparing the lines of one
 * file, so several tests write a second file with a line left out. Other tests call plain
 * functions for the period, the file a resumed batch keeps, the exit code and the time left.
 */
#include "cli/batch_summary.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The target is fixed at "3", so a test that puts two outcomes into one summary has to change at
// least one target, or both lines would fall on the same key in ParseSummary.
MeterOutcome Outcome(const char* serial, int answered, int asked, const char* failure = "", bool interrupted = false)
{
    MeterOutcome outcome;
    outcome.target = QStringLiteral("3");
    outcome.serial = QString::fromUtf8(serial);
    outcome.failure = QString::fromUtf8(failure);
    outcome.interrupted = interrupted;
    outcome.answered = answered;
    outcome.asked = asked;
    return outcome;
}

// Pairs an outcome with the two answers drawn from it: the status text and whether the read counts
// as full.
struct StatusCase {
    MeterOutcome outcome;
    const char* status;
    bool full;
};

class StatusTest : public testing::TestWithParam<StatusCase> {};

// Both functions get the same outcome, so a status of "ok" and a full read have to go together.
TEST_P(StatusTest, NamesHowTheReadEnded)
{
    EXPECT_EQ(StatusOf(GetParam().outcome), QString::fromUtf8(GetParam().status));
    EXPECT_EQ(FullyRead(GetParam().outcome), GetParam().full);
}

// The rows fix which rule wins. A failure text becomes the status itself, even with 3 of 25
// answered, and an interruption shows with 10 of 25. With neither, the counts decide: 25 of 25 is
// ok, 24 is partial, 0 is no answer. 0 of 0 is no answer too, so equal counts alone do not make a
// full read. NotReachedOutcome has a status of its own, and its reason does not show there.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, StatusTest,
    testing::Values(StatusCase{Outcome("12345", 25, 25), "ok", true},
                    StatusCase{Outcome("12345", 24, 25), "частично", false},
                    StatusCase{Outcome("12345", 0, 25), "нет ответа", false},
                    StatusCase{Outcome("", 0, 25), "нет ответа", false},
                    StatusCase{Outcome("", 0, 25, "модем не соединился"), "модем не соединился", false},
                    StatusCase{Outcome("12345", 3, 25, "Ошибка чтения из порта"), "Ошибка чтения из порта", false},
                    StatusCase{Outcome("12345", 10, 25, "", true), "прервано", false},
                    StatusCase{Outcome("12345", 0, 0), "нет ответа", false},
                    StatusCase{NotReachedOutcome("3", "линия потеряна до опроса", 25), "не опрошен", false}));

// Both ends belong to the period: hourly records from 00:59 to the next day's 00:59 are 25, the
// number the outcomes mostly ask for.
const SummaryPeriod Period{QStringLiteral("2014-10-14T00:59"), QStringLiteral("2014-10-15T00:59"),
                           QStringLiteral("прямой")};

TEST(SummaryTest, LinesAreQuotedCsvThatReadsBack)
{
    MeterOutcome outcome = Outcome("12301", 24, 25);
    // The comma and the quotes force CSV quoting: the field is wrapped in quotes and its inner
    // quotes are doubled, while plain fields stay bare.
    outcome.target = QStringLiteral("+7 916, ext \"2\"");
    outcome.totalVolume = QStringLiteral("123.456");
    outcome.totalTime = QStringLiteral("23.15");
    outcome.file = QStringLiteral("12301_2014-10-14T00.csv");
    // The second outcome keeps target "3", so the two lines have different keys and the map can
    // hold both.
    const QByteArray file = SummaryFile({SummaryFields(outcome, Period), SummaryFields(Outcome("12302", 25, 25), Period)});
    // The UTF-8 byte order mark comes first, before the heading.
    EXPECT_TRUE(file.startsWith("\xEF\xBB\xBF"));
    // The leading CRLF ties the match to the start of a line, and the comma right before the
    // closing CRLF shows that an empty note still takes up a field.
    EXPECT_TRUE(file.contains("\r\n\"+7 916, ext \"\"2\"\"\",12301,\xD1\x87\xD0\xB0\xD1\x81\xD1\x82\xD0\xB8\xD1\x87\xD0\xBD\xD0\xBE,"
                              "24,25,123.456,23.15,2014-10-14T00:59,2014-10-15T00:59,\xD0\xBF\xD1\x80\xD1\x8F\xD0\xBC\xD0\xBE\xD0\xB9,"
                              "12301_2014-10-14T00.csv,\r\n"))
        << file.toStdString();
    const QMap<QString, QStringList> back = ParseSummary(file);
    ASSERT_EQ(back.size(), 2);
    // The twelve fields come back in written order with the quoting undone, the empty note last.
    EXPECT_EQ(back.value(outcome.target),
              (QStringList{outcome.target, "12301", "частично", "24", "25", "123.456", "23.15", "2014-10-14T00:59",
                           "2014-10-15T00:59", "прямой", "12301_2014-10-14T00.csv", ""}));
    EXPECT_EQ(back.value(QStringLiteral("3")).value(StatusField), QStringLiteral("ok"));
    // The heading is split by the same CSV rules as a line and needs one name per field, so
    // raising SummaryFieldCount without naming the new column fails here. trimmed() takes off the
    // line end first.
    EXPECT_EQ(SplitCsvLine(QString::fromUtf8(SummaryHeading()).trimmed()).size(), SummaryFieldCount);
}

// The name becomes part of the test's name through the lambda below, so it has to be unique among
// the rows and made of letters and digits.
struct PeriodCase {
    const char* name;
    ReadPeriod period;
    bool reverse;
    SummaryPeriod expected;
};

class SummaryPeriodTest : public testing::TestWithParam<PeriodCase> {};

TEST_P(SummaryPeriodTest, SpansTheRecordsTheReadAsksFor)
{
    const SummaryPeriod period = SummaryPeriodOf(GetParam().period, GetParam().reverse);
    EXPECT_EQ(period.from, GetParam().expected.from);
    EXPECT_EQ(period.to, GetParam().expected.to);
    EXPECT_EQ(period.direction, GetParam().expected.direction);
}

// A month period ends on the same day of the next month: 10 February 2015 runs to 10 March, 28
// days on. The YearEnd row has to carry into 2015. A reverse read changes the direction word
// alone; from stays the earlier end.
INSTANTIATE_TEST_SUITE_P(
    Periods, SummaryPeriodTest,
    testing::Values(
        PeriodCase{"Day", {true, QDate(2014, 10, 14), 0}, false, {"2014-10-14T00:59", "2014-10-15T00:59", "прямой"}},
        // Hour 24 and hour 0 of the next day share an index: the read asks
        // for both, so it ends an hour short of the start hour.
        PeriodCase{"DayFromHour5", {true, QDate(2014, 10, 14), 5}, true,
                   {"2014-10-14T05:59", "2014-10-15T04:59", "обратный"}},
        PeriodCase{"YearEnd", {true, QDate(2014, 12, 31), 0}, false, {"2014-12-31T00:59", "2015-01-01T00:59", "прямой"}},
        PeriodCase{"Month", {false, QDate(2014, 10, 1), 0}, false, {"2014-10-01T00:59", "2014-11-01T00:59", "прямой"}},
        PeriodCase{"FebruaryFromDay10", {false, QDate(2015, 2, 10), 0}, true,
                   {"2015-02-10T00:59", "2015-03-10T00:59", "обратный"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Builds a summary line straight from texts, without an outcome, so a test can combine a status
// and a file name freely.
QStringList Line(const char* target, const char* serial, const char* status = "ok", const char* file = "")
{
    QStringList line{QString::fromUtf8(target), QString::fromUtf8(serial), QString::fromUtf8(status)};
    // The padding has to come before the write at FileField, because operator[] does not lengthen
    // the list.
    while (line.size() < SummaryFieldCount)
        line.append(QString());
    line[FileField] = QString::fromUtf8(file);
    return line;
}

TEST(SummaryTest, NotesTellOfSharedAndUnusableSerialNumbers)
{
    const QStringList notes = SummaryNotes({Line("1", "20001"), Line("2", "9e307"), Line("3", "20001"), Line("4", ""),
                                            Line("5", ""), Line("6", "20006"), Line("7", "20001")});
    EXPECT_EQ(notes, (QStringList{"серийный номер как у 3, 7", "серийный номер не годится для имени файла",
                                  "серийный номер как у 1, 7", "", "", "", "серийный номер как у 1, 3"}));
    // The file carries them, made afresh from every line.
    QStringList stale = Line("2", "20006");
    // This text has to be gone after the write: the parsed note holds the shared serial alone.
    stale[NoteField] = QStringLiteral("old note");
    const QMap<QString, QStringList> back = ParseSummary(SummaryFile({Line("6", "20006"), stale}));
    EXPECT_EQ(back.value("2").value(NoteField), QStringLiteral("серийный номер как у 6"));
}

TEST(SummaryTest, AReadNotKeptIsNotedAndTheNoteSurvivesEveryRewrite)
{
    MeterOutcome notKept = Outcome("20001", 25, 25);
    notKept.target = QStringLiteral("1");
    // The reason contains "; ", which also joins one note to the next. A rewrite that cut the
    // field at each separator and kept the pieces it knows would lose "retry".
    notKept.notKept = QStringLiteral("Журнал чтений занят другой программой: \"/h.sqlite\": database is locked; retry");
    MeterOutcome twin = Outcome("20001", 25, 25);
    twin.target = QStringLiteral("2");
    const QByteArray first = SummaryFile({SummaryFields(notKept, Period), SummaryFields(twin, Period)});
    // The note derived from the other line comes before the one about the history.
    const QString expected = QStringLiteral("серийный номер как у 2; чтение не сохранено в журнале: Журнал чтений "
                                            "занят другой программой: \"/h.sqlite\": database is locked; retry");
    EXPECT_EQ(ParseSummary(first).value("1").value(NoteField), expected);
    EXPECT_EQ(ParseSummary(first).value("2").value(NoteField), QStringLiteral("серийный номер как у 1"));
    // A resumed batch keeps the line as it was read back: the note is not
    // doubled, and goes when the other meter's line no longer shares the number.
    const QStringList kept = ParseSummary(first).value("1");
    // The kept line already carries both notes. The serial note has to be taken out and derived
    // again, or it would stand there twice.
    EXPECT_EQ(ParseSummary(SummaryFile({kept, SummaryFields(twin, Period)})).value("1").value(NoteField), expected);
    // With the twin's line left out, 20001 is no longer shared. mid() starts at the first
    // "чтение", which cuts the serial note and its separator off the expected text.
    EXPECT_EQ(ParseSummary(SummaryFile({kept})).value("1").value(NoteField),
              expected.mid(expected.indexOf(QStringLiteral("чтение"))));
    // A server's reason of several lines stays on the summary's one.
    EXPECT_EQ(NotKeptNote(QStringLiteral("Сервер журнала чтений недоступен: postgresql://qlm@/qlm: could not connect\n"
                                         "\tIs the server running?\n")),
              QStringLiteral("чтение не сохранено в журнале: Сервер журнала чтений недоступен: postgresql://qlm@/qlm: "
                             "could not connect Is the server running?"));
}

// A line slower than the link's own wait says the delay it learned; the
// note is the read's own and survives every rewrite, before the derived ones.
TEST(SummaryTest, ASlowLinesDelayIsNotedAndSurvivesEveryRewrite)
{
    MeterOutcome slow = Outcome("20001", 25, 25);
    slow.target = QStringLiteral("1");
    slow.lineDelayMs = 820;
    slow.notKept = QStringLiteral("Журнал чтений занят другой программой");
    MeterOutcome twin = Outcome("20001", 25, 25);
    twin.target = QStringLiteral("2");
    const QByteArray first = SummaryFile({SummaryFields(slow, Period), SummaryFields(twin, Period)});
    // The order is delay, shared serial, history. The derived note sits between two of the read's
    // own, so a rewrite has to replace the middle and keep both sides.
    const QString expected = QStringLiteral("задержка линии 820 мс; серийный номер как у 2; чтение не сохранено в "
                                            "журнале: Журнал чтений занят другой программой");
    EXPECT_EQ(ParseSummary(first).value("1").value(NoteField), expected);
    const QStringList kept = ParseSummary(first).value("1");
    EXPECT_EQ(ParseSummary(SummaryFile({kept, SummaryFields(twin, Period)})).value("1").value(NoteField), expected);
    // The twin has no delay and stands alone in this file, so its note is empty.
    EXPECT_EQ(ParseSummary(SummaryFile({SummaryFields(twin, Period)})).value("2").value(NoteField), QString());
}

// What was said of a read as it ended stays through every rewrite of a
// resumed batch: a meter never asked keeps its reason (the system's, blanks
// and all), a read the present cut short its note and its last hour.
TEST(SummaryTest, NotReachedAndCutAtThePresentAreNotedAndSurviveEveryRewrite)
{
    const MeterOutcome unread =
        NotReachedOutcome(QStringLiteral("4"), QStringLiteral("Ошибка порта; повторите\nNo such file or directory"), 25);
    MeterOutcome cut = Outcome("20001", 5, 5);
    cut.target = QStringLiteral("1");
    // The last hour read takes the place of the period's end in the To field. From 00:59 to 04:59
    // are five records, which fits the 5 of 5 above.
    cut.readToPresent = QStringLiteral("2014-10-14T04:59");
    cut.lineDelayMs = 820;
    MeterOutcome twin = Outcome("20001", 25, 25);
    twin.target = QStringLiteral("2");
    const QByteArray first = SummaryFile({SummaryFields(cut, Period), SummaryFields(twin, Period), SummaryFields(unread, Period)});
    const QMap<QString, QStringList> lines = ParseSummary(first);
    // Four fields from SerialField on are serial, status, answered and asked; the 25 given to
    // NotReachedOutcome comes back as asked.
    EXPECT_EQ(lines.value("4").mid(SerialField, 4), (QStringList{"", "не опрошен", "0", "25"}));
    EXPECT_EQ(lines.value("4").value(NoteField), QStringLiteral("Ошибка порта; повторите No such file or directory"));
    // Without a last hour of its own, the line shows the end of the whole period.
    EXPECT_EQ(lines.value("4").value(ToField), QStringLiteral("2014-10-15T00:59"));
    const QString cutNote = QStringLiteral("задержка линии 820 мс; чтение дошло до текущего часа; серийный номер как у 2");
    EXPECT_EQ(lines.value("1").value(NoteField), cutNote);
    EXPECT_EQ(lines.value("1").value(ToField), QStringLiteral("2014-10-14T04:59"));
    EXPECT_EQ(lines.value("1").value(FromField), QStringLiteral("2014-10-14T00:59"));

    const QMap<QString, QStringList> again = ParseSummary(SummaryFile({lines.value("1"), lines.value("4")}));
    // The serial note is the last one here, so cutting at the last "; " gives the text expected
    // once the twin is gone.
    EXPECT_EQ(again.value("1").value(NoteField), cutNote.left(cutNote.lastIndexOf(QStringLiteral("; "))));
    EXPECT_EQ(again.value("4"), lines.value("4"));
}

// A read the present cut short is read again by a resumed batch once more
// of its period is over; a read of the whole period never is.
TEST(SummaryTest, APresentCutReadIsReadAgainOnceMoreOfItsPeriodIsOver)
{
    const SummaryPeriod month{QStringLiteral("2014-10-01T00:59"), QStringLiteral("2014-11-01T00:59"),
                              QStringLiteral("прямой")};
    // A day read moves on by the hour: after 04:59 the next record is 05:59, whose hour is not
    // over at 5:59 but is at 6:00. A month read waits for a whole day more: after 15 October 00:59
    // the answer is still no on the 16th at 00:59 and yes at 01:00. An end that is empty or no
    // date gives no.
    struct Case {
        const char* to;
        bool dayMode;
        QDateTime now;
        bool moved;
    } const cases[] = {
        {"2014-10-14T04:59", true, QDateTime(QDate(2014, 10, 14), QTime(5, 59)), false},
        {"2014-10-14T04:59", true, QDateTime(QDate(2014, 10, 14), QTime(6, 0)), true},
        {"2014-10-15T00:59", true, QDateTime(QDate(2014, 12, 1), QTime(0, 0)), false}, // the whole day
        {"2014-10-15T00:59", false, QDateTime(QDate(2014, 10, 16), QTime(0, 59)), false},
        {"2014-10-15T00:59", false, QDateTime(QDate(2014, 10, 16), QTime(1, 0)), true},
        {"2014-11-01T00:59", false, QDateTime(QDate(2015, 1, 1), QTime(0, 0)), false}, // the whole month
        {"", false, QDateTime(QDate(2015, 1, 1), QTime(0, 0)), false},                 // a line of an older summary
        {"edited", false, QDateTime(QDate(2015, 1, 1), QTime(0, 0)), false},
    };
    for (const Case& c : cases) {
        QStringList line = Line("1", "20001", "ok", "20001_2014-10-01.csv");
        line[ToField] = QString::fromLatin1(c.to);
        // The period has to match the mode. The same end, 2014-10-15T00:59, completes Period but
        // lies in the middle of month.
        EXPECT_EQ(PresentMovedOn(line, c.dayMode ? Period : month, c.dayMode, c.now), c.moved)
            << c.to << " " << c.now.toString(Qt::ISODate).toStdString();
    }
}

TEST(SummaryTest, OnlyAReadThatEndedByItselfLeavesAFileToKeep)
{
    EXPECT_EQ(FinishedFileOf(Line("1", "20001", "ok", "20001_2014-10-14T00.csv")), QStringLiteral("20001_2014-10-14T00.csv"));
    EXPECT_EQ(FinishedFileOf(Line("1", "20001", "частично", "20001_2014-10-14T00.csv")),
              QStringLiteral("20001_2014-10-14T00.csv"));
    // Each line names a file, yet the status makes the result empty. A failure text can itself be
    // the status, so a list of bad statuses could not cover them.
    for (const char* status : {"прервано", "не опрошен", "нет ответа", "модем не соединился", "Ошибка чтения из порта"})
        EXPECT_EQ(FinishedFileOf(Line("1", "20001", status, "20001_2014-10-14T00.csv")), QString()) << status;
    // A line of an older summary, or one that names a file elsewhere.
    EXPECT_EQ(FinishedFileOf({"1", "20001", "ok", "25", "25", "1.0", "24.00"}), QString());
    // The status is ok here and in the next check, so it is the name alone that makes the result
    // empty.
    EXPECT_EQ(FinishedFileOf(Line("1", "20001", "ok", "../20001_2014-10-14T00.csv")), QString());
    EXPECT_EQ(FinishedFileOf(Line("1", "20001", "ok", ".qlm-batch.lock")), QString());
}

TEST(SummaryTest, ExitCodes)
{
    // The rows give the order of precedence: a signal, then a failed line (3), a failed file (5),
    // a read not kept (4), records missing (1), and 0 for none of these. A signal gives 128 plus
    // its number, so SIGINT, which is 2, gives 130. The codes are not ranked by size: 3 wins over
    // 5.
    struct Case {
        int signal;
        bool lineFailed, fileFailed, notKept, allRead;
        int code;
    } const cases[] = {
        {0, false, false, false, true, 0},   {0, false, false, false, false, 1},
        {0, false, true, false, true, 5},    {0, false, true, false, false, 5},
        {0, true, true, false, false, 3},    {SIGINT, true, true, false, false, 130},
        {SIGINT, false, false, false, true, 130}, {SIGTERM, false, false, false, false, 143},
        {SIGHUP, false, true, false, false, 129},
        // A read the history could not keep: worse than records unanswered,
        // not as bad as a lost line, a lost file or an interruption.
        {0, false, false, true, true, 4},    {0, false, false, true, false, 4},
        {0, false, true, true, true, 5},     {0, true, false, true, true, 3},
        {SIGINT, false, false, true, true, 130},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExitCodeOf(c.signal, c.lineFailed, c.fileFailed, c.notKept, c.allRead), c.code)
            << c.signal << c.lineFailed << c.fileFailed << c.notKept << c.allRead;
}

TEST(SummaryTest, TimeLeft)
{
    // Hours appear once there are some: 65 s is 1:05, and 3723 s is 3600 + 2 * 60 + 3, so 1:02:03.
    // A negative rest shows as zero.
    EXPECT_EQ(TimeLeftText(0), QStringLiteral("0:00"));
    EXPECT_EQ(TimeLeftText(65), QStringLiteral("1:05"));
    EXPECT_EQ(TimeLeftText(3723), QStringLiteral("1:02:03"));
    EXPECT_EQ(TimeLeftText(-4), QStringLiteral("0:00"));
}

} // namespace

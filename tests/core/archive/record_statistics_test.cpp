/*
 * Follows a read of the archive from answered fields to the texts of the statistics table. Each
 * record passes through two independent halves, volume and operating time: a step function
 * measures the value against the running sums and moves them on, and a cell function turns the
 * resulting figures into texts. The totals are reached in two ways, from the kept figures and from
 * the running sums, and must agree. Records have to be fed in order, because each period is
 * measured from the state the earlier ones left.
 */
#include "archive/record_cells.h"
#include "archive/record_statistics.h"
#include "protocol/field_parse.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

#include <vector>

namespace {

using Row = std::vector<QString>;

// The statistics table as a read finds it: rows 1 to 34 cleared.
struct Table {
    // The index is the table's row number: record n is written to row n + 1, so record 0 lands in
    // row 1 and the totals go into the row after the last record's.
    std::vector<Row> rows;

    Table() : rows(35, Row(6))
    {
        for (int r = 1; r < 35; ++r)
            rows[r] = {QString(), "0", "0", "0", "00", "0"};
    }

    // A cell left empty in the writes keeps the text already in the table. This lets the volume
    // and time halves fill the same row one after the other, and it is why the totals row still
    // shows the cleared "0" in column 1.
    void Apply(const RowWrites& writes)
    {
        for (int column = 0; column < 6; ++column)
            if (writes.cells[column])
                rows[writes.row][column] = *writes.cells[column];
    }
};

Row Cells(std::initializer_list<const char*> texts)
{
    Row row;
    for (const char* text : texts)
        row.push_back(QString::fromUtf8(text));
    return row;
}

// Takes the literal as an array so that zero bytes inside it survive; a plain pointer would end
// the text at the first one. N - 1 drops only the terminator.
template <std::size_t N>
QString Field(const char (&bytes)[N])
{
    return QString::fromLatin1(bytes, N - 1);
}

// One read as the loop drives it, each record's figures kept and its cells
// made from them: a null field is a request left unanswered.
class ReadTest : public testing::Test {
protected:
    // The two halves are stepped separately, so one may be answered without the other. The record
    // is kept and the number advanced even when neither is answered: that gap is what widens the
    // span of the next value.
    void Record(const QString* volumeField, const QString* timeField)
    {
        ReadRecord record;
        if (volumeField) {
            record.volume = VolumeStep(sums_, ParseNumberOrZero(*volumeField), recordNo_, last_);
            if (record.volume)
                table_.Apply(VolumeCells(dayMode_, recordNo_, *record.volume));
        }
        if (timeField) {
            const HoursMinutes time = ParseHoursMinutes(*timeField);
            record.operatingTime = TimeStep(sums_, time, recordNo_, last_);
            if (record.operatingTime)
                table_.Apply(TimeCells(dayMode_, recordNo_, *record.operatingTime, time));
        }
        records_.append(record);
        ++recordNo_;
    }
    void Record(const QString& volumeField, const QString& timeField) { Record(&volumeField, &timeField); }
    void Silent() { Record(nullptr, nullptr); }
    // To be called after the last record, since the number of records fed so far decides both the
    // totals row and the count of periods.
    void Totals(bool dayMode)
    {
        // The totals of the records' figures are those of the running sums.
        const RowWrites totals = TotalsCells(dayMode, TotalsOf(records_));
        EXPECT_EQ(totals.row, TotalsRow(dayMode, recordNo_, sums_).row);
        EXPECT_EQ(totals.cells, TotalsRow(dayMode, recordNo_, sums_).cells);
        table_.Apply(totals);
    }

    ReadSums sums_;
    ReadRecords records_;
    Table table_;
    int recordNo_ = 0;
    // The highest record number that is still shown. Records count from 0, the base, so a read
    // with last_ periods has last_ + 1 records.
    int last_ = 24;
    bool dayMode_ = true;
};

TEST_F(ReadTest, FirstRecordIsTheBaseAndLaterOnesArePeriods)
{
    // The volume is held in single precision, so 12345.678 shows as 12345.6777344 in the base's
    // seven decimals. The third record has no value and repeats the one before it. The fourth is
    // therefore measured from the second: 12350.178 - 12347.178 = 3.000 over two hours. Times are
    // written as hours.minutes, so 1.15 and 1.30 add up to 2.45, that is 75 + 90 = 165 minutes.
    last_ = 3;
    Record(Field("12345.678"), Field("00123:45"));
    Record(Field("12347.178"), Field("00125:00"));
    // No number and no time: the base's values, no period.
    Record(Field("ab\0\0\0\0\0\0"), Field("00000:00"));
    Record(Field("12350.178"), Field("00126:30"));
    Totals(true);

    EXPECT_EQ(table_.rows[1], Cells({"", "12345.6777344", "0.0000000", "00123", "45", "0"}));
    EXPECT_EQ(table_.rows[2], Cells({"", "12347.178", "   1.500", "00125", "00", "1.15"}));
    EXPECT_EQ(table_.rows[3], Cells({"", "12347.178", "0.00", "125", "00", "0.0"}));
    // Measured across the valueless record: two hours.
    EXPECT_EQ(table_.rows[4], Cells({"", "12350.178", "   3.000 за 2 ч", "00126", "30", "1.30 за 2 ч"}));
    EXPECT_EQ(table_.rows[5], Cells({"За 03 ч ", "0", "   4.500", " ", " ", "2.45"}));
    // The totals touch their own row only; the row below stays as cleared.
    EXPECT_EQ(table_.rows[6], Cells({"", "0", "0", "0", "00", "0"}));
}

TEST_F(ReadTest, ZeroMinutePeriodOfAValidTimeIsWritten)
{
    Record(Field("100"), Field("00123:45"));
    Record(Field("100"), Field("00123:45"));
    // An unchanged but valid time gives "0.00", unlike the "0.0" written for a record without a
    // value.
    EXPECT_EQ(table_.rows[2], Cells({"", "100.000000", "0.000000", "00123", "45", "0.00"}));
}

TEST_F(ReadTest, UnansweredFirstRecordLeavesTheBaseToTheFirstThatAnswers)
{
    last_ = 3;
    // Record 0 writes nothing and sets no base, so record 1 becomes the base in row 2. The totals
    // still count three periods, the number asked for, although only one was measured.
    Silent();
    Record(Field("100"), Field("00010:00"));
    Record(Field("101.25"), Field("00010:30"));
    Silent();
    Totals(false);

    EXPECT_EQ(table_.rows[1], Cells({"", "0", "0", "0", "00", "0"}));
    EXPECT_EQ(table_.rows[2], Cells({"", "100.0000000", "0.0000000", "00010", "00", "0"}));
    EXPECT_EQ(table_.rows[3], Cells({"", "101.250000", "1.250000", "00010", "30", "0.30"}));
    EXPECT_EQ(table_.rows[4], Cells({"", "0", "0", "0", "00", "0"}));
    EXPECT_EQ(table_.rows[5], Cells({"За 03 дн", "0", "   1.250", " ", " ", "0.30"}));
}

TEST_F(ReadTest, MissingRecordsInTheMiddleMakeOnePeriodOfTheNextAnswer)
{
    Record(Field("50"), Field("00001:00"));
    Silent();
    Silent();
    Record(Field("53.5"), Field("00004:10"));
    EXPECT_EQ(table_.rows[2], Cells({"", "0", "0", "0", "00", "0"}));
    // Three records on from the base: 53.5 - 50 = 3.5, and 250 - 60 = 190 minutes, written 3.10.
    EXPECT_EQ(table_.rows[4], Cells({"", "53.500000", "3.500000 за 3 ч", "00004", "10", "3.10 за 3 ч"}));
}

TEST_F(ReadTest, MonthReadSpansDays)
{
    // In a month read the records are a day apart, so a span is counted in days. 49:10 - 1:00
    // gives 48.10 over two of them; the next record follows directly, and a span of one gets no
    // suffix.
    dayMode_ = false;
    last_ = 4;
    Record(Field("50"), Field("00001:00"));
    Silent();
    Record(Field("53.5"), Field("00049:10"));
    Record(Field("60"), Field("00073:10"));
    EXPECT_EQ(table_.rows[3], Cells({"", "53.500000", "3.500000 за 2 дн", "00049", "10", "48.10 за 2 дн"}));
    EXPECT_EQ(table_.rows[4], Cells({"", "60.000000", "6.500000", "00073", "10", "24.00"}));
}

TEST_F(ReadTest, EachHalfSpansOnItsOwn)
{
    // Record 1's time goes unanswered: its volume is one hour's, the time
    // of record 2 two hours'.
    const QString v0 = Field("20"), v1 = Field("21"), v2 = Field("23");
    const QString t0 = Field("00050:00"), t2 = Field("00052:00");
    Record(&v0, &t0);
    Record(&v1, nullptr);
    // Both halves end at record 2, but the volume's span starts at record 1 and the time's at
    // record 0, so only the time carries a suffix.
    Record(&v2, &t2);
    EXPECT_EQ(table_.rows[2], Cells({"", "21.000000", "1.000000", "0", "00", "0"}));
    EXPECT_EQ(table_.rows[3], Cells({"", "23.000000", "2.000000", "00052", "00", "2.00 за 2 ч"}));
}

TEST_F(ReadTest, EachHalfTakesItsOwnBase)
{
    // Record 0 answers the volume request only; record 1 is the time's base.
    const QString v0 = Field("20"), v1 = Field("21"), v2 = Field("23");
    const QString t1 = Field("00050:00"), t2 = Field("00051:15");
    last_ = 2;
    Record(&v0, nullptr);
    Record(&v1, &t1);
    Record(&v2, &t2);
    Totals(true);

    EXPECT_EQ(table_.rows[1], Cells({"", "20.0000000", "0.0000000", "0", "00", "0"}));
    EXPECT_EQ(table_.rows[2], Cells({"", "21.000000", "1.000000", "00050", "00", "0"}));
    EXPECT_EQ(table_.rows[3], Cells({"", "23.000000", "2.000000", "00051", "15", "1.15"}));
    // The volume sums 1 + 2 from record 0 on, while the time counts only the 75 minutes after its
    // later base.
    EXPECT_EQ(table_.rows[4], Cells({"За 02 ч ", "0", "   3.000", " ", " ", "1.15"}));
}

TEST_F(ReadTest, BaseWithoutAValueMakesTheNextPeriodTheWholeValue)
{
    // A first answer without a usable value still becomes the base, at zero. The next record is
    // then measured from 0 and its whole value, 50.5 and 2:05, counts as the period.
    Record(Field("0\0\0\0\0\0\0\0"), Field("bad time"));
    Record(Field("50.5"), Field("00002:05"));
    EXPECT_EQ(table_.rows[1], Cells({"", "0.0000000", "0.00", "0", "0", "0"}));
    EXPECT_EQ(table_.rows[2], Cells({"", "50.5000000", "50.5000000", "00002", "05", "2.05"}));
}

TEST_F(ReadTest, MeterThatNeverAnswersGivesZeroTotals)
{
    // Records 0 to 30 fill rows 1 to 31, so the totals land in row 32. No half ever takes a base,
    // and the sums stay at zero.
    last_ = 30;
    for (int record = 0; record <= last_; ++record)
        Silent();
    Totals(false);
    EXPECT_EQ(table_.rows[32], Cells({"За 30 дн", "0", "   0.000", " ", " ", "0.00"}));
    for (int r = 1; r < 32; ++r)
        EXPECT_EQ(table_.rows[r], Cells({"", "0", "0", "0", "00", "0"})) << r;
}

TEST_F(ReadTest, TimeBelowTheBaseGivesANegativePeriod)
{
    // 98:45 - 100:00 is -75 minutes, written -1.15 with one sign for hours and minutes together.
    last_ = 1;
    Record(Field("10"), Field("00100:00"));
    Record(Field("11"), Field("00098:45"));
    Totals(true);
    EXPECT_EQ(table_.rows[2][5], QStringLiteral("-1.15"));
    EXPECT_EQ(table_.rows[3], Cells({"За 01 ч ", "0", "   1.000", " ", " ", "-1.15"}));
    // The lower time is the new base.
    EXPECT_EQ(sums_.PrevTimeMin, 5925);
}

TEST_F(ReadTest, LargeTotalsGetFewerDecimals)
{
    // At this size neighbouring single-precision numbers are 16 apart, so 150000016 is the very
    // next value after 1.5e8 and the smallest change that can be measured. The base keeps its
    // seven decimals; the later value and its change drop to two.
    Record(Field("1.5e8"), Field("00001:00"));
    Record(Field("150000016"), Field("00002:00"));
    EXPECT_EQ(table_.rows[1][1], QStringLiteral("150000000.0000000"));
    EXPECT_EQ(table_.rows[2][1], QStringLiteral("150000016.00"));
    EXPECT_EQ(table_.rows[2][2], QStringLiteral("   16.00"));
}

void ExpectFigures(const std::optional<VolumeFigures>& got, const std::optional<VolumeFigures>& want)
{
    // Ends this helper on a mismatch, before either optional is read. Past this line both are
    // filled or both are empty, so testing want alone is enough.
    ASSERT_EQ(got.has_value(), want.has_value());
    if (!want)
        return;
    EXPECT_EQ(got->kind, want->kind);
    EXPECT_EQ(got->shown, want->shown);
    EXPECT_EQ(got->base, want->base);
    EXPECT_EQ(got->change, want->change);
    EXPECT_EQ(got->span, want->span);
}

// Time figures carry no base of their own; the change and the span show where the period was
// measured from.
void ExpectFigures(const std::optional<TimeFigures>& got, const std::optional<TimeFigures>& want)
{
    ASSERT_EQ(got.has_value(), want.has_value());
    if (!want)
        return;
    EXPECT_EQ(got->kind, want->kind);
    EXPECT_EQ(got->minutes, want->minutes);
    EXPECT_EQ(got->change, want->change);
    EXPECT_EQ(got->span, want->span);
}

// Each value is measured from the last record of its half that had one:
// records left unanswered or answered without a value widen the next span.
TEST_F(ReadTest, EachValueIsMeasuredFromTheLastRecordWithOne)
{
    using K = FigureKind;
    using V = std::optional<VolumeFigures>;
    using T = std::optional<TimeFigures>;
    // The expected lists run parallel to the answers, one entry per record, and an empty entry
    // stands for a half left unanswered.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> answers; // null: unanswered
        std::vector<V> volumes;
        std::vector<T> times;
        ReadTotals totals;
    };
    // In the first case record 3 is measured from record 0: 103.5 - 100 = 3.5 with span 3, since
    // neither the silence nor the zero moved the base. In the last one -5 is no volume, so 12 is
    // measured from 10 across two records, while the time that fell to 98:45 is a value and gives
    // -75, then +15, -60 in total.
    const std::vector<Case> cases{
        {"an unanswered record and an answered zero between values",
         {{"100", "00010:00"}, {nullptr, nullptr}, {"0", "00000:00"}, {"103.5", "00010:45"}, {"104", "00011:00"}},
         {VolumeFigures{K::Base, 100, 0, 0, 0}, {}, VolumeFigures{K::NoValue, 100, 100, 0, 0},
          VolumeFigures{K::Measured, 103.5, 100, 3.5, 3}, VolumeFigures{K::Measured, 104, 103.5, 0.5, 1}},
         {TimeFigures{K::Base, 600, 0, 0}, {}, TimeFigures{K::NoValue, 600, 0, 0}, TimeFigures{K::Measured, 645, 45, 3},
          TimeFigures{K::Measured, 660, 15, 1}},
         {4, 4.0, 60}},
        {"the first answer without a value is the base",
         {{"0", "bad time"}, {nullptr, nullptr}, {"50.5", "00002:05"}},
         {VolumeFigures{K::Base, 0, 0, 0, 0}, {}, VolumeFigures{K::Measured, 50.5, 0, 50.5, 2}},
         {TimeFigures{K::Base, 0, 0, 0}, {}, TimeFigures{K::Measured, 125, 125, 2}},
         {2, 50.5, 125}},
        {"each half takes its own base",
         {{"20", nullptr}, {"21", "00050:00"}, {"23", "00051:15"}},
         {VolumeFigures{K::Base, 20, 0, 0, 0}, VolumeFigures{K::Measured, 21, 20, 1, 1},
          VolumeFigures{K::Measured, 23, 21, 2, 1}},
         {{}, TimeFigures{K::Base, 3000, 0, 0}, TimeFigures{K::Measured, 3075, 75, 1}},
         {2, 3.0, 75}},
        {"a time going back is a value, a volume below 0 is none",
         {{"10", "00100:00"}, {"-5", "00098:45"}, {"12", "00099:00"}},
         {VolumeFigures{K::Base, 10, 0, 0, 0}, VolumeFigures{K::NoValue, 10, 10, 0, 0},
          VolumeFigures{K::Measured, 12, 10, 2, 2}},
         {TimeFigures{K::Base, 6000, 0, 0}, TimeFigures{K::Measured, 5925, -75, 1},
          TimeFigures{K::Measured, 5940, 15, 1}},
         {2, 2.0, -60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so the sums, the records and the number must start afresh,
        // or the first answer would be measured from the previous case. The table is not reset;
        // its texts are not compared here.
        sums_ = ReadSums{};
        records_.clear();
        recordNo_ = 0;
        for (const auto& [volume, time] : c.answers) {
            const QString volumeField = QString::fromLatin1(volume), timeField = QString::fromLatin1(time);
            // The original pointers decide what counts as unanswered, because after the conversion
            // a missing answer would be just an empty text.
            Record(volume ? &volumeField : nullptr, time ? &timeField : nullptr);
        }
        for (std::size_t k = 0; k < c.answers.size(); ++k) {
            SCOPED_TRACE(k);
            ExpectFigures(records_[qsizetype(k)].volume, c.volumes[k]);
            ExpectFigures(records_[qsizetype(k)].operatingTime, c.times[k]);
        }
        const ReadTotals totals = TotalsOf(records_);
        EXPECT_EQ(totals.periods, c.totals.periods);
        EXPECT_EQ(totals.volume, c.totals.volume);
        EXPECT_EQ(totals.operatingMinutes, c.totals.operatingMinutes);
        // Also holds these totals against the running sums of the same case.
        Totals(true);
    }
}

TEST(RecordCells, TotalsTextsComeFromTheTotals)
{
    // Twelve periods mean records 0 to 12 in rows 1 to 13, which puts the totals in row 14. -75
    // minutes become -1.15.
    const RowWrites totals = TotalsCells(false, ReadTotals{12, 291.25, -75});
    EXPECT_EQ(totals.row, 14);
    EXPECT_EQ(totals.cells[0], QStringLiteral("За 12 дн"));
    // Column 1 has no total and is left unwritten, unlike columns 3 and 4, which are blanked with
    // a space.
    EXPECT_FALSE(totals.cells[1]);
    EXPECT_EQ(totals.cells[2], QStringLiteral(" 291.250"));
    EXPECT_EQ(totals.cells[3], QStringLiteral(" "));
    EXPECT_EQ(totals.cells[4], QStringLiteral(" "));
    EXPECT_EQ(totals.cells[5], QStringLiteral("-1.15"));
    EXPECT_EQ(TotalsVolumeText(ReadTotals{12, 291.25, -75}), totals.cells[2]);
    EXPECT_EQ(TotalsTimeText(ReadTotals{12, 291.25, -75}), totals.cells[5]);
}

TEST(RecordStatistics, RecordPastTheLastWritesNothingButTakesTheBase)
{
    ReadSums sums;
    // Record 3 lies past the last, 2, so no cell is written; but no base exists yet, so its value
    // is still taken as one: 42 for the volume and 1:30 = 90 minutes for the time.
    const RowWrites volume = ApplyRecordVolume(true, sums, 42.0f, 3, 2);
    const RowWrites time = ApplyRecordTime(true, sums, ParseHoursMinutes(QStringLiteral("00001:30")), 3, 2);
    for (int column = 0; column < 6; ++column) {
        EXPECT_FALSE(volume.cells[column]) << column;
        EXPECT_FALSE(time.cells[column]) << column;
    }
    EXPECT_EQ(sums.PrevVolume, 42.0f);
    EXPECT_EQ(sums.PrevTimeMin, 90);
    EXPECT_EQ(sums.VolumeBaseRecord, 3);
    EXPECT_EQ(sums.TimeBaseRecord, 3);
    // Past the last record a later answer neither shows nor moves the base.
    EXPECT_FALSE(VolumeStep(sums, 50.0f, 4, 2));
    EXPECT_FALSE(TimeStep(sums, ParseHoursMinutes(QStringLiteral("00002:00")), 4, 2));
    EXPECT_EQ(sums.PrevVolume, 42.0f);
    EXPECT_EQ(sums.VolumeSum, 0.0f);
    EXPECT_EQ(sums.VolumeBaseRecord, 3);
    EXPECT_EQ(sums.PrevTimeMin, 90);
}

} // namespace

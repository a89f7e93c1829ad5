#include "archive/record_statistics.h"
#include "protocol/field_parse.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

#include <vector>

namespace {

using Row = std::vector<QString>;

// The statistics table as a read finds it: rows 1 to 34 cleared.
struct Table {
    std::vector<Row> rows;

    Table() : rows(35, Row(6))
    {
        for (int r = 1; r < 35; ++r)
            rows[r] = {QString(), "0", "0", "0", "00", "0"};
    }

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

template <std::size_t N>
QString Field(const char (&bytes)[N])
{
    return QString::fromLatin1(bytes, N - 1);
}

// One read as the loop drives it: a null field is a request left unanswered.
class ReadTest : public testing::Test {
protected:
    void Record(const QString* volumeField, const QString* timeField)
    {
        if (volumeField)
            table_.Apply(ApplyRecordVolume(sums_, ParseNumberOrZero(*volumeField), recordNo_, last_));
        if (timeField)
            table_.Apply(ApplyRecordTime(sums_, ParseHoursMinutes(*timeField), recordNo_, last_));
        ++recordNo_;
    }
    void Record(const QString& volumeField, const QString& timeField) { Record(&volumeField, &timeField); }
    void Silent() { Record(nullptr, nullptr); }
    void Totals(bool dayMode) { table_.Apply(TotalsRow(dayMode, recordNo_, sums_)); }

    ReadSums sums_;
    Table table_;
    int recordNo_ = 0;
    int last_ = 24;
};

TEST_F(ReadTest, FirstRecordIsTheBaseAndLaterOnesArePeriods)
{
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
    EXPECT_EQ(table_.rows[4], Cells({"", "12350.178", "   3.000", "00126", "30", "1.30"}));
    EXPECT_EQ(table_.rows[5], Cells({"За 03 ч ", "0", "   4.500", " ", " ", "2.45"}));
    EXPECT_EQ(table_.rows[6], Cells({"", "0", "0", "0", "00", "0"}));
}

TEST_F(ReadTest, ZeroMinutePeriodOfAValidTimeIsWritten)
{
    Record(Field("100"), Field("00123:45"));
    Record(Field("100"), Field("00123:45"));
    EXPECT_EQ(table_.rows[2], Cells({"", "100.000000", "0.000000", "00123", "45", "0.00"}));
}

TEST_F(ReadTest, UnansweredFirstRecordLeavesTheBaseToTheFirstThatAnswers)
{
    last_ = 3;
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
    EXPECT_EQ(table_.rows[4], Cells({"", "53.500000", "3.500000", "00004", "10", "3.10"}));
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
    EXPECT_EQ(table_.rows[4], Cells({"За 02 ч ", "0", "   3.000", " ", " ", "1.15"}));
}

TEST_F(ReadTest, BaseWithoutAValueMakesTheNextPeriodTheWholeValue)
{
    Record(Field("0\0\0\0\0\0\0\0"), Field("bad time"));
    Record(Field("50.5"), Field("00002:05"));
    EXPECT_EQ(table_.rows[1], Cells({"", "0.0000000", "0.00", "0", "0", "0"}));
    EXPECT_EQ(table_.rows[2], Cells({"", "50.5000000", "50.5000000", "00002", "05", "2.05"}));
}

TEST_F(ReadTest, MeterThatNeverAnswersGivesZeroTotals)
{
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
    Record(Field("1.5e8"), Field("00001:00"));
    Record(Field("150000016"), Field("00002:00"));
    EXPECT_EQ(table_.rows[1][1], QStringLiteral("150000000.0000000"));
    EXPECT_EQ(table_.rows[2][1], QStringLiteral("150000016.00"));
    EXPECT_EQ(table_.rows[2][2], QStringLiteral("   16.00"));
}

TEST(RecordStatistics, RecordPastTheLastWritesNothingButTakesTheBase)
{
    ReadSums sums;
    const RowWrites volume = ApplyRecordVolume(sums, 42.0f, 3, 2);
    const RowWrites time = ApplyRecordTime(sums, ParseHoursMinutes(QStringLiteral("00001:30")), 3, 2);
    for (int column = 0; column < 6; ++column) {
        EXPECT_FALSE(volume.cells[column]) << column;
        EXPECT_FALSE(time.cells[column]) << column;
    }
    EXPECT_EQ(sums.PrevVolume, 42.0f);
    EXPECT_EQ(sums.PrevTimeMin, 90);
}

} // namespace

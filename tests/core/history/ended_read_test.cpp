/*
 * Checks how KeptReadOf turns a read that has ended into the KeptRead to be stored. DayRead builds
 * one stopped day read with known answers, gaps and table cells; the tests start from it, change
 * what they are about and compare the result. Values reach KeptReadOf by two ways: the fields of
 * each ReadRecord hold what the meter sent, and a cell function gives what the table showed. The
 * two disagree in places, which shows which of them a kept value was taken from.
 */
#include "history/ended_read.h"

#include <QHash>
#include <QPair>

#include <gtest/gtest.h>

namespace {

// A table as a read leaves it: cells by (column, row), "" where nothing was written.
struct Table {
    // A cell that was not written comes back from value() as a null QString, which compares equal
    // to "".
    QHash<QPair<int, int>, QString> cells;
    void Row(int row, const QStringList& texts)
    {
        for (int column = 0; column < texts.size(); ++column)
            cells.insert({column, row}, texts[column]);
    }
    TableCells Cells() const
    {
        // The lambda holds its own copy of the hash, so it still works once the Table is gone:
        // DayRead returns a read whose cell function outlives the local table. Rows added after
        // Cells() was called don't show in it.
        return [cells = cells](int column, int row) { return cells.value({column, row}); };
    }
};

// The three flags are, in order, positioned, volume answered and time answered.
ReadRecord Answered(QDate date, int hour, const char* volume, const char* time)
{
    ReadRecord record{date, hour, true, true, true};
    record.volumeField = QString::fromLatin1(volume);
    record.timeField = QString::fromLatin1(time);
    return record;
}

// Four hours of 14 October from hour 22: the third record went unanswered,
// the fourth answered its volume with no number and not its time.
EndedRead DayRead()
{
    const QDate day(2014, 10, 14);
    EndedRead read;
    read.dayMode = true;
    read.records = {Answered(day, 22, "1234.567", "00123:45"), Answered(day, 23, "1234.917", "00124:30"),
                    ReadRecord{day, 24}, ReadRecord{QDate(2014, 10, 15), 0, true, true, false}};
    // The cell in row 4 shows 1234.917 for this record, so the kept volumeField can only match if
    // it comes from the field and not from the table.
    read.records[3].volumeField = QStringLiteral("12a4.567");
    read.facts.forward = false;
    read.facts.planned = 25;
    read.facts.end = ReadEnd::Stopped;
    read.facts.startedAt = QDateTime(QDate(2014, 10, 20), QTime(12, 30, 5));
    Table table;
    // Record k stands in row k + 1, row 0 being the heading's, so with four records the totals are
    // in row 5.
    table.Row(1, {"", "1234.567", "0.0000", "00123", "45", "0"});
    table.Row(2, {"      1", "1234.917", "0.3500", "00124", "30", "0.45"});
    table.Row(3, {"      2", "0", "0", "0", "00", "0"});
    table.Row(4, {"      3", "1234.917", "0.00", "124", "30", "0"});
    table.Row(5, {"За 04 ч ", "0", "   0.350", " ", " ", "0.45"});
    read.table = table.Cells();
    read.fromText = QStringLiteral("22:59 14-10");
    read.toText = QStringLiteral("00:59 15-10");
    // Kept without its fraction, as 20017; the padded answer in the last test gives the same
    // serial.
    read.serialAnswer = QStringLiteral("20017.00");
    read.port = QStringLiteral("/dev/ttyUSB0");
    read.address = 7;
    read.link = DirectLink();
    read.diameterText = QStringLiteral("   50");
    return read;
}

TEST(EndedReadTest, KeepsEveryRecordWithTheFieldsAsSentAndMissingWhatWasNotAnswered)
{
    const std::optional<KeptRead> kept = KeptReadOf(DayRead());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->meter.serial, QStringLiteral("20017"));
    EXPECT_EQ(kept->meter.port, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(kept->meter.address, 7);
    EXPECT_EQ(kept->meter.link, KeptLink::Direct);
    EXPECT_EQ(kept->meter.phoneNumber, QString());
    EXPECT_EQ(kept->meter.diameter, QStringLiteral("50"));
    EXPECT_TRUE(kept->dayMode);
    EXPECT_EQ(kept->startDate, QDate(2014, 10, 14));
    EXPECT_EQ(kept->startHour, 22);
    // The number planned, not the number reached: four records are there of 25.
    EXPECT_EQ(kept->recordsAsked, 25);
    EXPECT_TRUE(kept->reverse);
    EXPECT_EQ(kept->readAt, QDateTime(QDate(2014, 10, 20), QTime(12, 30, 5)));
    EXPECT_EQ(kept->ending, ReadEnding::Stopped);
    EXPECT_EQ(kept->message, QString());
    EXPECT_EQ(kept->fromText, QStringLiteral("22:59 14-10"));
    EXPECT_EQ(kept->toText, QStringLiteral("00:59 15-10"));
    EXPECT_EQ(kept->totals, (std::array<QString, 6>{"За 04 ч ", "0", "   0.350", " ", " ", "0.45"}));
    EXPECT_EQ(kept->id, 0);

    ASSERT_EQ(kept->records.size(), 4);
    const KeptRecord& first = kept->records[0];
    // An hour index gives every month 31 days of 24 hours, 744 in all, and counts months and days
    // from 0: 14 October, hour 22 is 6696 + 312 + 22 = 7030. The year has no part in it.
    EXPECT_EQ(first.hourIndex, 9 * 744 + 13 * 24 + 22);
    EXPECT_EQ(first.volumeField, QStringLiteral("1234.567"));
    EXPECT_EQ(first.volume, 1234.567);
    EXPECT_EQ(first.timeField, QStringLiteral("00123:45"));
    EXPECT_EQ(first.hoursText, QStringLiteral("00123"));
    EXPECT_EQ(first.minutesText, QStringLiteral("45"));
    EXPECT_EQ(first.operatingMinutes, 123 * 60 + 45);
    EXPECT_EQ(first.cells, (std::array<QString, 6>{"", "1234.567", "0.0000", "00123", "45", "0"}));
    // The label is made from the record's position, not copied from the table, whose first cell in
    // this row is empty.
    EXPECT_EQ(first.label, QStringLiteral("       1"));

    const KeptRecord& silent = kept->records[2];
    EXPECT_EQ(silent.hour, 24);
    // Hour 24 of the 14th needs no special case in the index: 13 * 24 + 24 equals 14 * 24, which
    // gives 7032, two hours after the first record.
    EXPECT_EQ(silent.hourIndex, 9 * 744 + 14 * 24); // hour 0 of the next day
    EXPECT_FALSE(silent.positioned);
    // Six optionals are tested for presence, so even an empty string or a 0 in one of them would
    // fail here.
    EXPECT_FALSE(silent.volumeField || silent.volume || silent.timeField || silent.hoursText || silent.minutesText
                 || silent.operatingMinutes);
    // The cells stay as the table showed them, zeros included. Only the missing optionals above
    // tell an hour without an answer from a true zero.
    EXPECT_EQ(silent.cells, (std::array<QString, 6>{"      2", "0", "0", "0", "00", "0"}));
    EXPECT_EQ(silent.label, QStringLiteral("       3"));

    // An answer that is no number is kept as sent, and its number is missing, not 0.
    const KeptRecord& noNumber = kept->records[3];
    EXPECT_TRUE(noNumber.volumeAnswered);
    EXPECT_EQ(noNumber.volumeField, QStringLiteral("12a4.567"));
    EXPECT_EQ(noNumber.volume, std::nullopt);
    EXPECT_FALSE(noNumber.timeAnswered);
    EXPECT_EQ(noNumber.timeField, std::nullopt);
    EXPECT_EQ(noNumber.operatingMinutes, std::nullopt);
    EXPECT_EQ(noNumber.label, QStringLiteral("       4"));
}

TEST(EndedReadTest, HowTheReadEndedAndItsMessage)
{
    // ReadEnd::Failed has two outcomes: lineLost picks LineLost over Failed. The message is kept
    // unchanged, line break included.
    struct Case {
        ReadEnd end;
        bool lineLost;
        ReadEnding ending;
        const char* message;
    } const cases[] = {
        {ReadEnd::Whole, false, ReadEnding::Whole, ""},
        {ReadEnd::AtPresent, false, ReadEnding::CutByPresent, ""},
        {ReadEnd::Stopped, false, ReadEnding::Stopped, ""},
        {ReadEnd::Failed, false, ReadEnding::Failed, "Ошибка записи в порт"},
        {ReadEnd::Failed, true, ReadEnding::LineLost, "Ошибка чтения из порта\nInput/output error"},
    };
    for (const Case& c : cases) {
        EndedRead read = DayRead();
        read.facts.end = c.end;
        read.facts.lineLost = c.lineLost;
        read.facts.failure = QString::fromUtf8(c.message);
        const std::optional<KeptRead> kept = KeptReadOf(read);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->ending, c.ending) << c.message;
        EXPECT_EQ(kept->message, QString::fromUtf8(c.message));
    }
}

TEST(EndedReadTest, ABrokenOffReadKeepsTheTotalsItsOutputsGetNotTheRowBelowItsRecords)
{
    EndedRead read = DayRead();
    read.facts.end = ReadEnd::Failed;
    // When brokenOffTotals is set it wins over the table. Row 5, where the totals would be looked
    // up for four records, holds a record's label and zeros here, so reading it would give totals
    // of "       4" and 0.
    read.facts.brokenOffTotals = QStringList{"За 03 ч ", "0", "   0.350", " ", " ", "0.45"};
    Table table;
    table.Row(5, {"       4", "0", "0", "0", "00", "0"}); // only the last record's label there
    read.table = table.Cells();
    EXPECT_EQ(KeptReadOf(read)->totals, (std::array<QString, 6>{"За 03 ч ", "0", "   0.350", " ", " ", "0.45"}));
}

TEST(EndedReadTest, AMonthReadLabelsItsRecordsByDay)
{
    EndedRead read = DayRead();
    // The table still holds the day read's labels, so the day-and-month labels expected below
    // can't come from its cells. They are padded to the same eight characters as the numbers of a
    // day read.
    read.dayMode = false;
    read.records = {Answered(QDate(2014, 10, 30), 5, "1234.567", "00123:45"),
                    Answered(QDate(2014, 10, 31), 5, "1236.567", "00133:45"),
                    Answered(QDate(2014, 11, 1), 5, "1238.567", "00143:45")};
    const std::optional<KeptRead> kept = KeptReadOf(read);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->dayMode);
    EXPECT_EQ(kept->startDate, QDate(2014, 10, 30));
    EXPECT_EQ(kept->startHour, 5);
    QStringList labels;
    for (const KeptRecord& record : kept->records)
        labels.append(record.label);
    EXPECT_EQ(labels, (QStringList{"   30-10", "   31-10", "   01-11"}));
    // 1 November, hour 5 is 7440 + 5 = 7445, 24 more than 31 October at the same hour (6696 + 720
    // + 5 = 7421).
    EXPECT_EQ(kept->records[2].hourIndex, 10 * 744 + 5);
}

TEST(EndedReadTest, AFieldEndsAtAZeroByte)
{
    EndedRead read = DayRead();
    // The zero byte is added as a QChar of its own. What follows it, a control character, a letter
    // and a space, must neither reach the kept field nor spoil the number 12.5.
    read.records[0].volumeField = QStringLiteral("12.5") + QChar(0) + QStringLiteral("\x01x ");
    read.records[0].timeField = QStringLiteral("00012:30");
    read.records[1].timeField = QString(QChar(0)) + QStringLiteral("0012:30");
    const std::optional<KeptRead> kept = KeptReadOf(read);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->records[0].volumeField, QStringLiteral("12.5"));
    EXPECT_EQ(kept->records[0].volume, 12.5);
    // The zero byte comes first, so nothing is left before it. The field is still present, since a
    // missing optional would not equal a string, but it yields no operating minutes.
    EXPECT_EQ(kept->records[1].timeField, QString(QLatin1String("")));
    EXPECT_EQ(kept->records[1].operatingMinutes, std::nullopt);
}

TEST(EndedReadTest, TheLinkAndTheNumberDialledWithItsNoteApart)
{
    struct Case {
        const char* text;
        KeptLink link;
        const char* number;
        const char* note;
    } const cases[] = {
        {"нет модема", KeptLink::Direct, "", ""},
        {"модем GPRS(TCP/IP)", KeptLink::Gprs, "", ""},
        {"модем GPRS", KeptLink::Gprs, "", ""},
        {"8 (916) 123-45-67 Насосная", KeptLink::Modem, "89161234567", "Насосная"},
        {"89161234567", KeptLink::Modem, "89161234567", ""},
    };
    for (const Case& c : cases) {
        EndedRead read = DayRead();
        // A text that names neither a direct line nor GPRS is taken as a number to dial: its
        // digits are joined without brackets, spaces and dashes, and the words after them become
        // the note.
        read.link = LinkChoiceOf(QString::fromUtf8(c.text));
        const std::optional<KeptRead> kept = KeptReadOf(read);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->meter.link, c.link) << c.text;
        EXPECT_EQ(kept->meter.phoneNumber, QString::fromUtf8(c.number)) << c.text;
        EXPECT_EQ(kept->meter.phoneNote, QString::fromUtf8(c.note)) << c.text;
    }
}

TEST(EndedReadTest, NothingToKeepWithoutARecordOrWithoutAnyAnswerOfAMeter)
{
    EndedRead none = DayRead();
    // The serial answer is still set here, so having no records is enough by itself to keep
    // nothing.
    none.records.clear();
    EXPECT_FALSE(KeptReadOf(none));

    // No serial number and no record positioned: no meter answered at all.
    EndedRead silent = DayRead();
    silent.serialAnswer.clear();
    // Rebuilding a record from its date and hour alone puts its flags and fields back to their
    // defaults, which means not positioned and nothing answered.
    for (ReadRecord& record : silent.records)
        record = ReadRecord{record.date, record.hour};
    EXPECT_FALSE(KeptReadOf(silent));

    // A meter that gave its number but no record, or records but no number, was there.
    EndedRead numberOnly = silent;
    numberOnly.serialAnswer = QStringLiteral("   20017");
    ASSERT_TRUE(KeptReadOf(numberOnly));
    EXPECT_EQ(KeptReadOf(numberOnly)->meter.serial, QStringLiteral("20017"));
    EndedRead recordsOnly = DayRead();
    recordsOnly.serialAnswer.clear();
    ASSERT_TRUE(KeptReadOf(recordsOnly));
    // Without a serial number the meter is known by its line: the port, then # and the address.
    EXPECT_EQ(MeterKey(KeptReadOf(recordsOnly)->meter), QStringLiteral("line:/dev/ttyUSB0#7"));
}

} // namespace

/*
 * Checks how doubtful archive records are found and settled. Two records contradict each other
 * when their counters cannot both be right for the hours between them; over a whole read, the
 * records that break the order are picked out. A doubted field is then asked for again until two
 * answers agree or the attempts run out. Confirmed records feed back into the search, where they
 * are no longer doubted.
 */
#include "archive/record_recheck.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Builds an answered record, with the field texts as the meter would send them. The pointers need
// to live only for the call, since both texts are converted into strings of the record's own.
ReadRecord Record(QDate date, int hour, const char* volume, const char* time)
{
    ReadRecord record{date, hour, true, true, true};
    record.volumeField = QString::fromLatin1(volume);
    record.timeField = QString::fromLatin1(time);
    return record;
}

const QDate Oct14(2014, 10, 14);

} // namespace

TEST(RecordRecheck, HoursBetweenTwoRecords)
{
    // Hour 24 of a day and hour 0 of the next are the same moment, hence the 0 in the second
    // check.
    EXPECT_EQ(HoursBetween(Record(Oct14, 5, "", ""), Record(Oct14, 6, "", "")), 1);
    EXPECT_EQ(HoursBetween(Record(Oct14, 24, "", ""), Record(Oct14.addDays(1), 0, "", "")), 0);
    EXPECT_EQ(HoursBetween(Record(Oct14, 23, "", ""), Record(Oct14.addDays(1), 1, "", "")), 2);
    EXPECT_EQ(HoursBetween(Record(Oct14, 0, "", ""), Record(Oct14.addDays(2), 0, "", "")), 48);
}

TEST(RecordRecheck, RecordsThatCannotBothBeRight)
{
    // Volume and time may stand still but not fall, and the time may not grow by more than the
    // hours between the records. From 123:45 to 124:46 is 61 minutes in one hour, a contradiction;
    // 120 minutes in two hours is not. Between hour 24 and the next day's hour 0 no time passes,
    // so even one minute is too much.
    const struct {
        const char* what;
        ReadRecord earlier, later;
        bool contradict;
    } cases[] = {
        {"growing as a meter grows", Record(Oct14, 5, "1234.567", "00123:45"), Record(Oct14, 6, "1235.001", "00124:45"),
         false},
        {"nothing flowed", Record(Oct14, 5, "1234.567", "00123:45"), Record(Oct14, 6, "1234.567", "00123:45"), false},
        {"the volume went back", Record(Oct14, 5, "1234.567", "00123:45"), Record(Oct14, 6, "1234.557", "00124:00"),
         true},
        {"the time grew by more than the hour", Record(Oct14, 5, "1234.567", "00123:45"),
         Record(Oct14, 6, "1235.001", "00124:46"), true},
        {"the time went back", Record(Oct14, 5, "1234.567", "00123:45"), Record(Oct14, 6, "1235.001", "00123:44"),
         true},
        {"two hours apart, two hours grown", Record(Oct14, 5, "1234.567", "00123:45"),
         Record(Oct14, 7, "1240.000", "00125:45"), false},
        {"hour 24 and the next day's hour 0 are one hour", Record(Oct14, 24, "1234.567", "00123:45"),
         Record(Oct14.addDays(1), 0, "1234.567", "00123:46"), true},
        {"a day apart in a month read", Record(Oct14, 0, "1234.567", "00100:00"),
         Record(Oct14.addDays(1), 0, "1300.000", "00124:00"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordsContradict(c.earlier, c.later), c.contradict) << c.what;
}

TEST(RecordRecheck, TheAnswerGivenTwiceStands)
{
    using Answers = QList<std::optional<QString>>;
    const QString a = QStringLiteral("1234.567");
    const QString b = QStringLiteral("1234.557");
    const QString c = QStringLiteral("1234.967");
    // Two equal answers settle the field, wherever they stand among the three. A request left
    // unanswered uses up an attempt but agrees with nothing, so after a third one without a match
    // the asking stops and no field stands.
    const struct {
        const char* what;
        Answers answers;
        bool askAgain;
        std::optional<QString> standing;
    } cases[] = {
        {"one answer: ask again", {a}, true, std::nullopt},
        {"the same again", {a, a}, false, a},
        {"two that differ: ask a third time", {a, b}, true, std::nullopt},
        {"the second answer unanswered", {a, std::nullopt}, true, std::nullopt},
        {"the third agrees with the first", {a, b, a}, false, a},
        {"the third agrees with the second", {a, b, b}, false, b},
        {"three different answers: none stands", {a, b, c}, false, std::nullopt},
        {"the third unanswered", {a, b, std::nullopt}, false, std::nullopt},
    };
    for (const auto& t : cases) {
        const StandingAnswer standing = StandingAnswerOf(t.answers);
        EXPECT_EQ(standing.askAgain, t.askAgain) << t.what;
        EXPECT_EQ(standing.field, t.standing) << t.what;
    }
}

// The records doubted are those some longest run in order can do without:
// one garbled record alone, both of two that each fit the run, none of a
// run a confirmed counter reset began.
TEST(RecordRecheck, TheRecordsALongestRunInOrderCanDoWithout)
{
    struct Case {
        const char* what;
        std::vector<double> volumes; // hour k from 0; -1: unanswered
        std::vector<int> confirmed;  // records whose answers were confirmed
        double pipeLimit;
        QList<int> doubted;
    };
    // In 1, 5, 3, 6 the runs 1, 5, 6 and 1, 3, 6 are equally long, so either middle record can be
    // spared and both are doubted. A limit of 0 means none is applied. With a limit of 1 an hour,
    // 2.5 follows 1.5 two hours later and fits, while 30 does not; without it both 30 and 2.5
    // would be doubted.
    const std::vector<Case> cases{
        {"all in order", {1, 2, 3, 4, 5}, {}, 0, {}},
        {"one garbled high", {1, 2, 3, 90, 5, 6}, {}, 0, {3}},
        {"one garbled low", {10, 11, 12, 2, 14, 15}, {}, 0, {3}},
        {"the first garbled high", {90, 2, 3, 4}, {}, 0, {0}},
        {"two that each fit the run, not both", {1, 5, 3, 6}, {}, 0, {1, 2}},
        {"an unanswered record is left out", {1, -1, 90, 4, 5}, {}, 0, {2}},
        {"a confirmed reset begins a run of its own", {10, 11, 2, 3}, {2}, 0, {}},
        {"a confirmed record is never doubted", {1, 2, 90, 4, 5}, {2}, 0, {}},
        {"more than the pipe carries in the hours between", {1, 1.5, 30, 2.5}, {}, 1, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadRecords records;
        QList<bool> confirmed;
        for (int k = 0; k < int(c.volumes.size()); ++k) {
            // The times rise by exactly one hour per record, so they agree with any order and the
            // volumes alone decide.
            ReadRecord record = Record(Oct14, k, qPrintable(QString::asprintf("%8.3f", c.volumes[std::size_t(k)])),
                                       qPrintable(QString::asprintf("%05d:%02d", 100 + k, 0)));
            // Only the date and hour are kept, which makes this a record without an answer; it
            // still holds its index, so later indexes in the expected list do not shift.
            if (c.volumes[std::size_t(k)] < 0)
                record = ReadRecord{Oct14, k};
            records.append(record);
            confirmed.append(std::find(c.confirmed.begin(), c.confirmed.end(), k) != c.confirmed.end());
        }
        EXPECT_EQ(RecordsOutOfOrder(records, confirmed, c.pipeLimit), c.doubted);
    }
}

#include "archive/unanswered_records.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

namespace {

// Records by which of their three requests were answered: "a" all three,
// "p" the positioning only, "-" none.
ReadRecords RecordsOf(const char* answers)
{
    ReadRecords records;
    for (const char* a = answers; *a; ++a) {
        ReadRecord record;
        record.positioned = *a != '-';
        record.volumeAnswered = record.timeAnswered = *a == 'a';
        records.append(record);
    }
    return records;
}

} // namespace

TEST(UnansweredRecords, CountRowsAndWhatTheReportMayDo)
{
    struct Case {
        const char* answers;
        int unanswered;
        QList<int> rows;
        ReportOfRead report;
    } const cases[] = {
        {"", 0, {}, ReportOfRead::Print}, // no read known: the table as it stands
        {"aaa", 0, {}, ReportOfRead::Print},
        {"aa-p", 2, {3, 4}, ReportOfRead::Ask},
        {"-aaa", 1, {1}, ReportOfRead::Ask},
        {"--p", 3, {1, 2, 3}, ReportOfRead::NothingToPrint},
    };
    for (const Case& c : cases) {
        const ReadRecords records = RecordsOf(c.answers);
        const UnansweredCount count = CountUnanswered(records);
        EXPECT_EQ(count.unanswered, c.unanswered) << c.answers;
        EXPECT_EQ(count.records, int(records.size())) << c.answers;
        EXPECT_EQ(UnansweredRows(records), c.rows) << c.answers;
        EXPECT_EQ(ReportOfReadFor(count), c.report) << c.answers;
    }
    EXPECT_EQ(UnansweredQuestion({20, 25}),
              QStringLiteral("QLM не ответил на 20 из 25 записей: в их строках нули, а не расход.\nПечатать отчет?"));
}

#include "archive/unanswered_records.h"

#include "archive/archive_read_value.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "qt_printers.h"

namespace {

// Records by which of their three requests were answered: "a" all three,
// "v" the positioning and the volume, "t" the positioning and the time,
// "p" the positioning only, "-" none.
ReadRecords RecordsOf(const char* answers)
{
    ReadRecords records;
    for (const char* a = answers; *a; ++a) {
        ReadRecord record;
        record.positioned = *a != '-';
        record.volumeAnswered = *a == 'a' || *a == 'v';
        record.timeAnswered = *a == 'a' || *a == 't';
        records.append(record);
    }
    return records;
}

} // namespace

TEST(UnansweredRecords, CountRowsSpanAndWhatTheReportMayDo)
{
    struct Case {
        const char* answers;
        ReadEnd end;
        int unanswered;
        // Table rows, one more than the record's index: in "aa-p" the records 2 and 3 are rows 3
        // and 4.
        QList<int> rows;
        // Indexes of the first and last answered record, counted from 0. Gaps inside stay in the
        // span: "-a-a-" gives 1 to 3 although record 2 is unanswered.
        std::optional<std::pair<int, int>> span;
        bool incomplete;
        ReportOfRead report;
    } const cases[] = {
        {"", ReadEnd::Whole, 0, {}, std::nullopt, false, ReportOfRead::Print}, // no read known: the table as it stands
        {"aaa", ReadEnd::Whole, 0, {}, std::pair{0, 2}, false, ReportOfRead::Print},
        {"aaa", ReadEnd::Stopped, 0, {}, std::pair{0, 2}, false, ReportOfRead::Print},
        {"aaa", ReadEnd::AtPresent, 0, {}, std::pair{0, 2}, false, ReportOfRead::Print},
        // An error that broke the read off after a whole record still leaves the period short.
        {"aaa", ReadEnd::Failed, 0, {}, std::pair{0, 2}, true, ReportOfRead::Ask},
        {"aa-p", ReadEnd::Failed, 2, {3, 4}, std::pair{0, 1}, true, ReportOfRead::Ask},
        {"-aaa", ReadEnd::Whole, 1, {1}, std::pair{1, 3}, true, ReportOfRead::Ask},
        {"-a-a-", ReadEnd::Whole, 3, {1, 3, 5}, std::pair{1, 3}, true, ReportOfRead::Ask},
        {"--p", ReadEnd::Whole, 3, {1, 2, 3}, std::nullopt, true, ReportOfRead::NothingToPrint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        const ReadRecords records = RecordsOf(c.answers);
        // The planned count is left unset, as nothing checked in this loop expects it.
        ReadFacts facts;
        facts.end = c.end;
        const UnansweredCount count = CountUnanswered(records);
        EXPECT_EQ(count.unanswered, c.unanswered);
        EXPECT_EQ(count.records, int(records.size()));
        EXPECT_EQ(UnansweredRows(records), c.rows);
        const std::optional<AnsweredSpan> span = AnsweredSpanOf(records);
        // Fatal on a mismatch, because the block below dereferences both spans on the strength of
        // this check.
        ASSERT_EQ(span.has_value(), c.span.has_value());
        if (span) {
            EXPECT_EQ(span->first, c.span->first);
            EXPECT_EQ(span->last, c.span->second);
        }
        EXPECT_EQ(ReadIncomplete(records, facts), c.incomplete);
        EXPECT_EQ(ReportOfReadFor(count, facts), c.report);
    }
}

TEST(UnansweredRecords, TheQuestionSaysHowTheReadEndedAndWhatWentUnanswered)
{
    struct Case {
        ReadEnd end;
        // Unanswered records first, then all records read. The question names the last record by
        // its number from 0, so 13 records read give "12 из 32", while the share of unanswered
        // ones stays "1 из 13".
        UnansweredCount count;
        const char* question;
    } const cases[] = {
        {ReadEnd::Failed, {1, 13},
         "Отчет неполный: чтение прервано на записи 12 из 32; QLM не ответил на 1 из 13 записей.\n"
         "В отчете у них \"нет ответа\", итоги неполные.\nПечатать отчет?"},
        {ReadEnd::Whole, {20, 25},
         "Отчет неполный: чтение прошло весь период; QLM не ответил на 20 из 25 записей.\n"
         "В отчете у них \"нет ответа\", итоги неполные.\nПечатать отчет?"},
        {ReadEnd::Stopped, {2, 11},
         "Отчет неполный: чтение остановлено кнопкой «Стоп» на записи 10 из 32; QLM не ответил на 2 из 11 записей.\n"
         "В отчете у них \"нет ответа\", итоги неполные.\nПечатать отчет?"},
        {ReadEnd::AtPresent, {1, 10},
         "Отчет неполный: чтение дошло до текущего часа и закончено на записи 9 из 32; QLM не ответил на 1 из 10 "
         "записей.\nВ отчете у них \"нет ответа\", итоги неполные.\nПечатать отчет?"},
        {ReadEnd::Failed, {0, 4}, "Отчет неполный: чтение прервано на записи 3 из 32.\nПечатать отчет?"},
    };
    for (const Case& c : cases) {
        ReadFacts facts;
        facts.end = c.end;
        facts.planned = 32;
        EXPECT_EQ(UnansweredQuestion(c.count, facts), QString::fromUtf8(c.question));
    }
}

// The totals row counts what its totals are made of: the records from the
// first the meter gave a value for to the last, wherever the read ended.
TEST(UnansweredRecords, TheTotalsRowCountsThePeriodsItsAnswersCover)
{
    struct Case {
        const char* answers;
        bool dayMode;
        const char* label;
    } const cases[] = {
        {"aaaaaaaaaaa", false, "За 10 дн"},      // every record: as a stop after record 10
        {"aaa-", true, "За 02 ч "},              // a lost line took record 3
        {"aaaapp-----", true, "За 03 ч "},       // a call dropped after record 3
        {"-aa--a", true, "За 04 ч "},            // the first and middle ones missing
        {"vaat", true, "За 03 ч "},              // half an answer counts at either end
        {"a", true, "За 00 ч "},
        {"pp--", true, "За 00 ч "},              // nothing answered
    };
    for (const Case& c : cases) {
        ArchiveRead read;
        read.dayMode = c.dayMode;
        read.records = RecordsOf(c.answers);
        const RowWrites totals = TotalsRowOf(read);
        EXPECT_EQ(totals.row, int(read.records.size()) + 1) << c.answers; // below the last record's row
        EXPECT_EQ(totals.cells[0], QString::fromUtf8(c.label)) << c.answers;
        EXPECT_EQ(totals.cells[1], QStringLiteral("0")) << c.answers;
    }
}

/*
 * Judges a read by its records' answers and by how it ended, and words the result for the user.
 * The count of unanswered records decides whether a report prints, asks first or is refused, and
 * the same count fills the question, which takes its account of the ending from ReadEndText.
 */
#include "archive/unanswered_records.h"

UnansweredCount CountUnanswered(const ReadRecords& records)
{
    UnansweredCount count;
    count.records = int(records.size());
    for (const ReadRecord& record : records) {
        if (!record.Answered())
            ++count.unanswered;
    }
    return count;
}

QList<int> UnansweredRows(const ReadRecords& records)
{
    QList<int> rows;
    for (qsizetype k = 0; k < records.size(); ++k) {
        if (!records[k].Answered())
            rows.append(int(k) + 1);
    }
    return rows;
}

std::optional<AnsweredSpan> AnsweredSpanOf(const ReadRecords& records)
{
    std::optional<AnsweredSpan> span;
    for (int k = 0; k < int(records.size()); ++k) {
        if (!records[k].Answered())
            continue;
        // The first answered record sets both ends and later ones move only the last: answers at
        // 2, 3 and 5 give 2 to 5, the gap at 4 included.
        if (!span)
            span = AnsweredSpan{k, k};
        span->last = k;
    }
    return span;
}

bool ReadIncomplete(const ReadRecords& records, const ReadFacts& facts)
{
    if (records.isEmpty())
        return false;
    // Of the ways a read can end, only Failed makes it incomplete by itself; a stopped read whose
    // records all answered is not.
    return facts.end == ReadEnd::Failed || CountUnanswered(records).unanswered > 0;
}

ReportOfRead ReportOfReadFor(UnansweredCount count, const ReadFacts& facts)
{
    // This comes first because a read without any answer would also meet the condition for Ask. An
    // empty read, where 0 equals 0, is kept out by the test for records and ends at Print.
    if (count.records > 0 && count.unanswered == count.records)
        return ReportOfRead::NothingToPrint;
    if (count.unanswered > 0 || (count.records > 0 && facts.end == ReadEnd::Failed))
        return ReportOfRead::Ask;
    return ReportOfRead::Print;
}

QString ReadEndText(const ReadFacts& facts, int positioned)
{
    const QString at = QStringLiteral("на записи %1 из %2").arg(positioned - 1).arg(facts.planned);
    switch (facts.end) {
    case ReadEnd::Whole:
        break;
    case ReadEnd::AtPresent:
        return QStringLiteral("чтение дошло до текущего часа и закончено ") + at;
    case ReadEnd::Stopped:
        return QStringLiteral("чтение остановлено кнопкой «Стоп» ") + at;
    case ReadEnd::Failed:
        return QStringLiteral("чтение прервано ") + at;
    }
    return QStringLiteral("чтение прошло весь период");
}

QString UnansweredQuestion(UnansweredCount count, const ReadFacts& facts)
{
    QString text = QStringLiteral("Отчет неполный: ") + ReadEndText(facts, count.records);
    if (count.unanswered > 0)
        text += QStringLiteral("; QLM не ответил на %1 из %2 записей.\n"
                               "В отчете у них \"нет ответа\", итоги неполные.")
                    .arg(count.unanswered)
                    .arg(count.records);
    else
        text += QLatin1Char('.');
    return text + QStringLiteral("\nПечатать отчет?");
}

QString NothingAnsweredMessage()
{
    return QStringLiteral("QLM не ответил ни на одну запись: отчет не напечатан.");
}

QString NoRecordsToReportMessage()
{
    return QStringLiteral("Нет записей для отчета");
}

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

ReportOfRead ReportOfReadFor(UnansweredCount count)
{
    if (count.unanswered == 0)
        return ReportOfRead::Print;
    return count.unanswered < count.records ? ReportOfRead::Ask : ReportOfRead::NothingToPrint;
}

QString UnansweredQuestion(UnansweredCount count)
{
    return QStringLiteral("QLM не ответил на %1 из %2 записей: в их строках нули, а не расход.\nПечатать отчет?")
        .arg(count.unanswered)
        .arg(count.records);
}

QString NothingAnsweredMessage()
{
    return QStringLiteral("QLM не ответил ни на одну запись: отчет не напечатан.");
}

/*
 * Turns a failed exchange into Russian text for the operator: arrived bytes are classed by
 * emptiness alone and the class picks the message, while a line lost mid-read reports its count
 * with the noun inflected to match.
 */
#include "silence_diagnosis.h"

LineHeard LineHeardOf(const QByteArray& arrived)
{
    return arrived.isEmpty() ? LineHeard::Nothing : LineHeard::NotAnAnswer;
}

QString SilentMeterText(LineHeard heard)
{
    switch (heard) {
    case LineHeard::Nothing:
        return QStringLiteral("QLM не соединился: линия молчит — проверьте адаптер, провода, питание счётчика и адрес");
    case LineHeard::NotAnAnswer:
        return QStringLiteral("QLM не соединился: на линии байты, но не ответ счётчика — помехи или другая скорость");
    }
    return {};
}

QString RecordsWord(int count)
{
    const int lastTwo = count % 100;
    const int last = count % 10;
    // The teens are tested first because their last digit misleads: 12 ends in 2 yet takes
    // "записей", while 22 passes on to "записи".
    if (lastTwo >= 11 && lastTwo <= 14)
        return QStringLiteral("записей");
    if (last == 1)
        return QStringLiteral("запись");
    if (last >= 2 && last <= 4)
        return QStringLiteral("записи");
    return QStringLiteral("записей");
}

QString LineLostText(int recordsRead, int recordsPlanned)
{
    return QStringLiteral("Связь со счётчиком потеряна: прочитано %1 %2 из %3")
        .arg(recordsRead)
        .arg(RecordsWord(recordsRead))
        .arg(recordsPlanned);
}

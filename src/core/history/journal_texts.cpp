/*
 * Turns the history's meters and reads into the Russian texts of the journal's rows and of the
 * window's caption. The cells of a row stand in the same order as the matching headings, so a
 * column has to be added or moved in both functions. The row and the caption build their period
 * through the same two helpers, which keeps one read named alike in both places.
 */
#include "journal_texts.h"

#include "export/statistics_export.h"
#include "history/kept_read_table.h"

#include <QDateTime>

namespace {

// Times are shown in the computer's local zone; an invalid one gives an empty text, which leaves
// its cell blank.
QString TimeText(const QDateTime& time)
{
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")) : QString();
}

} // namespace

QStringList JournalMeterHeadings()
{
    return {QStringLiteral("Заводской номер"), QStringLiteral("Адрес или номер"), QStringLiteral("Последнее чтение"),
            QStringLiteral("Чтений")};
}

QStringList JournalMeterCells(const HistoryMeter& meter)
{
    const QString number =
        meter.phoneNote.isEmpty() ? meter.phoneNumber : meter.phoneNumber + QLatin1Char(' ') + meter.phoneNote;
    // Only a modem link is named by its telephone number; direct and GPRS lines both show the
    // address and the port.
    const QString place = meter.link == KeptLink::Modem
                              ? QStringLiteral("%1, адрес %2").arg(number).arg(meter.address)
                              : QStringLiteral("адрес %1, %2").arg(meter.address).arg(meter.port);
    return {meter.serial.isEmpty() ? QStringLiteral("нет") : meter.serial, place, TimeText(meter.lastReadAt),
            QString::number(meter.reads)};
}

QStringList JournalReadHeadings()
{
    return {QStringLiteral("Период"), QStringLiteral("Направление"), QStringLiteral("Прочитано"),
            QStringLiteral("Как закончилось"), QStringLiteral("Ошибочное")};
}

QString ReadEndingText(ReadEnding ending, const QString& message)
{
    QString text;
    switch (ending) {
    case ReadEnding::Whole:
        text = QStringLiteral("весь период");
        break;
    case ReadEnding::Stopped:
        text = QStringLiteral("остановлено");
        break;
    case ReadEnding::Failed:
        text = QStringLiteral("прервано ошибкой");
        break;
    case ReadEnding::LineLost:
        text = QStringLiteral("линия потеряна");
        break;
    case ReadEnding::CutByPresent:
        text = QStringLiteral("до текущего часа");
        break;
    }
    // The message is appended whatever the ending, for example "линия потеряна: " and the text.
    if (!message.isEmpty())
        text += QStringLiteral(": ") + message;
    return text;
}

QString ReadPeriodText(bool dayMode, QDate startDate, int startHour)
{
    // The hour is padded to two digits, so 5 gives "05:59"; the minutes are fixed because an
    // hour's record is the meter's state at its last minute.
    return QStringLiteral("%1 с %2 %3:59")
        .arg(dayMode ? QStringLiteral("сутки") : QStringLiteral("месяц"))
        .arg(startDate.toString(QStringLiteral("dd.MM.yyyy")))
        .arg(startHour, 2, 10, QLatin1Char('0'));
}

QString RangePeriodText(QDate startDate, int startHour, int hours)
{
    return QStringLiteral("часы с %1 %2:59, %3 ч")
        .arg(startDate.toString(QStringLiteral("dd.MM.yyyy")))
        .arg(startHour, 2, 10, QLatin1Char('0'))
        .arg(hours);
}

QString PastReadCaption(const KeptRead& read)
{
    // Parts are collected first and joined at the end, so one that is left out leaves no stray
    // comma.
    QStringList parts;
    // The number as the serial box shows it, which the report prints.
    const QString serial = SerialBoxTextOf(read.meter.serial).trimmed();
    // A serial number that is no number comes back as "0000" and is left out of the caption.
    // Trimming drops the box's alignment blanks.
    if (!read.meter.serial.trimmed().isEmpty() && serial != QLatin1String("0000"))
        parts.append(QStringLiteral("№ ") + serial);
    // `recordsAsked` includes the base record, which is no hour of the range: 9 records asked read
    // as "8 ч".
    parts.append(read.range ? RangePeriodText(read.startDate, read.startHour, read.recordsAsked - 1)
                            : ReadPeriodText(read.dayMode, read.startDate, read.startHour));
    // DirectionText takes "is forward", the opposite of the kept flag, hence the negation.
    parts.append(DirectionText(!read.reverse));
    if (read.readAt.isValid())
        parts.append(QStringLiteral("прочитано ") + TimeText(read.readAt));
    return QStringLiteral("Чтение из истории: ") + parts.join(QStringLiteral(", "));
}

QStringList JournalReadCells(const HistoryReadSummary& read)
{
    const QString period = read.range ? RangePeriodText(read.startDate, read.startHour, read.recordsAsked - 1)
                                      : ReadPeriodText(read.dayMode, read.startDate, read.startHour);
    // The ending and the counts share one cell, as in "остановлено, 7 из 25".
    return {period, DirectionText(!read.reverse), TimeText(read.readAt),
            QStringLiteral("%1, %2 из %3").arg(ReadEndingText(read.ending, read.message)).arg(read.answered).arg(read.recordsAsked),
            read.markedWrong ? QStringLiteral("да") : QString()};
}

/*
 * Turns a meter or a read of the history into the row of texts the journal shows for it. Headings
 * and cells are separate lists matched by position alone, so a column added or moved in one needs
 * the same change in the other. TimeText serves both kinds of row, and ReadEndingText words the
 * ending for the rows of reads.
 */
#include "journal_texts.h"

#include "export/statistics_export.h"

#include <QDateTime>

namespace {

// The time is shown in the computer's local zone; an invalid one gives an empty cell.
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
    // Only a modem link is named by its telephone number; direct and GPRS links are both named by
    // address and port.
    const QString place = meter.link == KeptLink::Modem
                              ? QStringLiteral("%1, адрес %2").arg(meter.phoneNumber).arg(meter.address)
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
    // The message is added whatever the ending, so it isn't limited to failed reads.
    if (!message.isEmpty())
        text += QStringLiteral(": ") + message;
    return text;
}

QStringList JournalReadCells(const HistoryReadSummary& read)
{
    // The hour is padded to two digits and the minutes are fixed, since an hour's record is the
    // state at its last minute: start hour 5 becomes 05:59.
    const QString period = QStringLiteral("%1 с %2 %3:59")
                               .arg(read.dayMode ? QStringLiteral("сутки") : QStringLiteral("месяц"))
                               .arg(read.startDate.toString(QStringLiteral("dd.MM.yyyy")))
                               .arg(read.startHour, 2, 10, QLatin1Char('0'));
    // The kept flag marks the reverse flow while DirectionText takes true for the forward one,
    // hence the negation.
    return {period, DirectionText(!read.reverse), TimeText(read.readAt),
            QStringLiteral("%1, %2 из %3").arg(ReadEndingText(read.ending, read.message)).arg(read.answered).arg(read.recordsAsked),
            read.markedWrong ? QStringLiteral("да") : QString()};
}

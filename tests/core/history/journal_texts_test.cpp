/*
 * Fills meter and read structures by hand and compares the Russian texts made from them for the
 * journal's rows and the caption of a past read. Strings are compared whole, so spacing,
 * punctuation and the order of the cells are part of what is fixed. Each function is given all it
 * needs as arguments, and tests often change a few fields of one structure and ask again.
 */
#include "history/journal_texts.h"

#include <gtest/gtest.h>

namespace {

// The cells are serial number, place, time of the last read and number of reads. A direct meter's
// place starts with its address, a modem's with the phone number, and an empty serial shows as
// "нет".
TEST(JournalTextsTest, AMeterByItsSerialNumberAndItsPlace)
{
    // The link is not set, so the default must give the form with address and port.
    HistoryMeter direct;
    direct.serial = QStringLiteral("20017");
    direct.port = QStringLiteral("/dev/ttyUSB0");
    direct.address = 7;
    direct.lastReadAt = QDateTime(QDate(2014, 10, 20), QTime(9, 5));
    direct.reads = 12;
    EXPECT_EQ(JournalMeterCells(direct), (QStringList{QStringLiteral("20017"), QStringLiteral("адрес 7, /dev/ttyUSB0"),
                                                      QStringLiteral("20.10.2014 09:05"), QStringLiteral("12")}));

    HistoryMeter modem;
    modem.link = KeptLink::Modem;
    modem.phoneNumber = QStringLiteral("89161234567");
    modem.address = 3;
    modem.reads = 1;
    modem.lastReadAt = QDateTime(QDate(2015, 1, 2), QTime(23, 59));
    EXPECT_EQ(JournalMeterCells(modem), (QStringList{QStringLiteral("нет"), QStringLiteral("89161234567, адрес 3"),
                                                     QStringLiteral("02.01.2015 23:59"), QStringLiteral("1")}));
    // Ties the headings to the cells, so that a column added to one and not the other fails here.
    EXPECT_EQ(JournalMeterHeadings().size(), JournalMeterCells(modem).size());
    // The note goes after the number with a space, ahead of the comma; without a note no stray
    // space is left.
    modem.phoneNote = QStringLiteral("Насосная");
    EXPECT_EQ(JournalMeterCells(modem)[1], QStringLiteral("89161234567 Насосная, адрес 3"));
}

// The serial loses its fraction, so "12345.0" shows as 12345, and start hour 5 is written 05:59.
// Mode and direction are left at their defaults for the first caption, which must read as a
// forward day.
TEST(JournalTextsTest, APastReadIsNamedByItsMeterPeriodDirectionAndWhenItWasRead)
{
    KeptRead read;
    read.meter.serial = QStringLiteral("12345.0"); // as the meter answers it
    read.startDate = QDate(2014, 10, 14);
    read.startHour = 5;
    read.readAt = QDateTime(QDate(2014, 10, 20), QTime(12, 30));
    EXPECT_EQ(PastReadCaption(read),
              QStringLiteral("Чтение из истории: № 12345, сутки с 14.10.2014 05:59, прямой, прочитано 20.10.2014 12:30"));
    // An empty serial drops the whole number part from the caption, unlike the meter's row, which
    // says "нет". The time of reading is kept from above, so the caption's end stays the same.
    read.meter.serial.clear();
    read.dayMode = false;
    read.reverse = true;
    read.startDate = QDate(2014, 9, 1);
    read.startHour = 0;
    EXPECT_EQ(PastReadCaption(read),
              QStringLiteral("Чтение из истории: месяц с 01.09.2014 00:59, обратный, прочитано 20.10.2014 12:30"));
}

// The ending cell counts answered records against records asked, not against records kept: the
// month has 12 records, 11 of them answered, and shows 11 из 31. The last cell is empty unless the
// read is marked wrong.
TEST(JournalTextsTest, AReadByItsPeriodDirectionTimeEndingAndMark)
{
    struct Case {
        const char* name;
        HistoryReadSummary read;
        QStringList cells;
    };
    HistoryReadSummary day;
    day.startDate = QDate(2014, 10, 14);
    day.startHour = 5;
    day.readAt = QDateTime(QDate(2014, 10, 20), QTime(12, 30));
    day.recordsAsked = 25;
    day.records = 25;
    day.answered = 25;

    // Copies the whole day, so only the fields set below differ; the time of reading is shared.
    HistoryReadSummary month = day;
    month.dayMode = false;
    month.startDate = QDate(2014, 9, 1);
    month.startHour = 0;
    month.reverse = true;
    month.recordsAsked = 31;
    month.records = 12;
    month.answered = 11;
    month.ending = ReadEnding::LineLost;
    // The message follows the ending after a colon. With an empty message, as in the check after
    // the loop, the colon is not expected either.
    month.message = QStringLiteral("Порт закрыт");
    month.markedWrong = true;

    HistoryReadSummary stopped = day;
    stopped.ending = ReadEnding::Stopped;
    stopped.answered = 3;

    const Case cases[] = {
        {"a whole day", day,
         {QStringLiteral("сутки с 14.10.2014 05:59"), QStringLiteral("прямой"), QStringLiteral("20.10.2014 12:30"),
          QStringLiteral("весь период, 25 из 25"), QString()}},
        {"a month whose line went, marked wrong", month,
         {QStringLiteral("месяц с 01.09.2014 00:59"), QStringLiteral("обратный"), QStringLiteral("20.10.2014 12:30"),
          QStringLiteral("линия потеряна: Порт закрыт, 11 из 31"), QStringLiteral("да")}},
        {"stopped", stopped,
         {QStringLiteral("сутки с 14.10.2014 05:59"), QStringLiteral("прямой"), QStringLiteral("20.10.2014 12:30"),
          QStringLiteral("остановлено, 3 из 25"), QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JournalReadCells(c.read), c.cells);
    }
    EXPECT_EQ(ReadEndingText(ReadEnding::CutByPresent, {}), QStringLiteral("до текущего часа"));
    EXPECT_EQ(ReadEndingText(ReadEnding::Failed, QStringLiteral("Нет ответа")), QStringLiteral("прервано ошибкой: Нет ответа"));
}

} // namespace

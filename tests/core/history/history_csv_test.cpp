/*
 * Checks the rows that the history's hours and meters become, and the text CsvDocument makes of
 * those rows. The hours go through HistoryHoursCsvRows together with the last hour held before
 * them in each direction, which gives the first row its start and its differences. The same rows
 * are then written in two dialects; the Russian one also takes a list of column kinds, which tells
 * it which texts to rewrite as numbers or dates.
 */
#include "export/delimited_text.h"
#include "history/history_csv.h"

#include <gtest/gtest.h>

namespace {

// A value that is absent gets read number 0, so an hour without volume or time names no read for
// it.
HistoryHour Hour(HourPoint point, std::optional<double> volume, std::optional<int> minutes, std::int64_t read,
                 bool reverse = false)
{
    HistoryHour hour;
    hour.point = point;
    hour.reverse = reverse;
    hour.volume = volume;
    hour.volumeRead = volume ? read : 0;
    hour.operatingMinutes = minutes;
    hour.timeRead = minutes ? read : 0;
    // Made from local time; the rows print the same wall time back.
    hour.readAtMs = QDateTime(QDate(2014, 10, 16), QTime(9, 30, 5)).toMSecsSinceEpoch();
    return hour;
}

TEST(HistoryCsvTest, EachRowSpansFromTheDirectionsPreviousHour)
{
    const HourPoint nine = HourPointOf(QDate(2014, 10, 14), 9);
    // The volume comes from read 3 and the time from read 4, so the read column lists both, as "3
    // 4".
    HistoryHour conflicted = Hour(nine + 2, 1001.5, 7330, 3);
    conflicted.conflict = true;
    conflicted.timeRead = 4;
    const QList<HistoryHour> hours{
        Hour(nine, 1000.125, 7200, 3),
        Hour(nine, 12.25, 600, 3, true),
        Hour(nine + 1, std::nullopt, 7260, 3),
        Hour(nine + 1, std::nullopt, std::nullopt, 3, true), // asked, not answered: no row, no period's end
        conflicted,
        Hour(nine + 2, 12.3, 601, 3, true),
    };
    // Index 0 is the forward direction and 1 the reverse. Index 1 stays empty, so the first
    // reverse row has neither a start nor differences.
    std::array<std::optional<HistoryHour>, 2> before;
    before[0] = Hour(nine - 1, 999.9, 7185, 2);

    const QList<QStringList> rows = HistoryHoursCsvRows(hours, before);
    // Forward at 09:59: 1000.125 - 999.9 = 0.225 and 7200 - 7185 = 15 min. At 11:59 the volume
    // difference is blank because the hour before had no volume, while the time gives 7330 - 7260
    // = 70. The last reverse row reaches back over the unanswered 10:59 to 09:59: 12.3 - 12.25 =
    // 0.050.
    const QList<QStringList> expected{
        {"с", "по", "направление", "V м3", "V за период, м3", "Tн,ч", "Tн,мин", "T за период, мин", "чтение",
         "прочитано", "расхождение"},
        {"2014-10-14T08:59", "2014-10-14T09:59", "прямой", "1000.125", "0.225", "120", "00", "15", "3",
         "2014-10-16T09:30:05", ""},
        {"", "2014-10-14T09:59", "обратный", "12.25", "", "10", "00", "", "3", "2014-10-16T09:30:05", ""},
        {"2014-10-14T09:59", "2014-10-14T10:59", "прямой", "", "", "121", "00", "60", "3", "2014-10-16T09:30:05", ""},
        {"2014-10-14T10:59", "2014-10-14T11:59", "прямой", "1001.5", "", "122", "10", "70", "3 4",
         "2014-10-16T09:30:05", "да"},
        {"2014-10-14T09:59", "2014-10-14T11:59", "обратный", "12.3", "0.050", "10", "01", "1", "3",
         "2014-10-16T09:30:05", ""},
    };
    // Six rows: the heading and five of the six hours. The assertion stops the test here if the
    // count is off, before rows are compared by index.
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], expected[i]) << "row " << i << ": " << rows[i].join(QLatin1Char('|')).toStdString();
    // As a file: the heading's comma-holding names are quoted.
    EXPECT_TRUE(CsvDocument(rows).startsWith("\xEF\xBB\xBF\xD1\x81,"));
    EXPECT_TRUE(CsvDocument(rows).contains(",\"V за период, м3\",\"Tн,ч\",\"Tн,мин\",\"T за период, мин\","));

    // For a spreadsheet in Russian: its numbers, dates and times, the rest as it is.
    const QStringList russian =
        QString::fromUtf8(CsvDocument(rows, CsvDialect::Russian, HistoryHoursCsvKinds())).split(QStringLiteral("\r\n"));
    // The six rows and the empty piece that split() leaves after the last line's end.
    ASSERT_EQ(russian.size(), 7);
    // Semicolons part the columns in this dialect, so names that hold a comma need no quotes.
    EXPECT_EQ(russian[0], QStringLiteral("с;по;направление;V м3;V за период, м3;Tн,ч;Tн,мин;T за период, мин;"
                                         "чтение;прочитано;расхождение"));
    // Decimal points become commas and the seconds are dropped from dates.
    EXPECT_EQ(russian[1], QStringLiteral("14.10.2014 08:59;14.10.2014 09:59;прямой;1000,125;0,225;120;00;15;3;"
                                         "16.10.2014 09:30;"));
    EXPECT_EQ(russian[4], QStringLiteral("14.10.2014 10:59;14.10.2014 11:59;прямой;1001,5;;122;10;70;3 4;"
                                         "16.10.2014 09:30;да"));
    // One kind for each column, matched by position; a column added to the rows needs its kind
    // too.
    EXPECT_EQ(HistoryHoursCsvKinds().size(), rows[0].size());
}

TEST(HistoryCsvTest, MetersListTheirLineAndTheirLatestRead)
{
    HistoryMeter direct;
    direct.serial = QStringLiteral("20017");
    direct.port = QStringLiteral("/dev/ttyUSB0");
    direct.address = 7;
    direct.lastReadAt = QDateTime(QDate(2014, 10, 16), QTime(9, 30, 5));
    direct.reads = 12;
    // Address, read count and last read are left at their defaults, which show as 1, 0 and an
    // empty cell. For a modem the number dialled and the address share one column.
    HistoryMeter dialled;
    dialled.port = QStringLiteral("/dev/ttyS0");
    dialled.link = KeptLink::Modem;
    dialled.phoneNumber = QStringLiteral("89161234567");
    const QList<QStringList> expected{
        {"заводской номер", "линия", "адрес или номер", "последнее чтение", "чтений"},
        {"20017", "/dev/ttyUSB0", "7", "2014-10-16T09:30:05", "12"},
        {"", "/dev/ttyS0", "89161234567 / 1", "", "0"},
    };
    EXPECT_EQ(HistoryMetersCsvRows({direct, dialled}), expected);
    EXPECT_EQ(CsvDocument(expected, CsvDialect::Russian, HistoryMetersCsvKinds()),
              QByteArrayLiteral("\xEF\xBB\xBF") +
                  QStringLiteral("заводской номер;линия;адрес или номер;последнее чтение;чтений\r\n"
                                 "20017;/dev/ttyUSB0;7;16.10.2014 09:30;12\r\n"
                                 ";/dev/ttyS0;89161234567 / 1;;0\r\n")
                      .toUtf8());
}

} // namespace

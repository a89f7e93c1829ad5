/*
 * Pins the exact text of report fields and the list of printers offered. The formatters are called
 * directly with literal values and their strings compared blank by blank, since padding is part of
 * the result. The tests share no state and can run in any order.
 */
#include "qlm_error.h"
#include "report/printer_names.h"
#include "report/report_text.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

// Volumes fill 13 characters with three decimals, times 8 with two. A longer number widens its
// field instead of losing digits: 1e9 gives 14 characters. The half step 0.0005 rounds up to
// 0.001.
TEST(ReportFields, WidthDecimalsRoundingAndNeverCut)
{
    EXPECT_EQ(VolumeText(12345.678), QStringLiteral("    12345.678"));
    EXPECT_EQ(VolumeText(0.0005), QStringLiteral("        0.001"));
    EXPECT_EQ(VolumeText(-5.5), QStringLiteral("       -5.500"));
    EXPECT_EQ(VolumeText(1e9), QStringLiteral("1000000000.000"));
    EXPECT_EQ(TimeText(123.456), QStringLiteral("  123.46"));
    EXPECT_EQ(TimeText(0), QStringLiteral("    0.00"));
    EXPECT_EQ(TimeText(123456.789), QStringLiteral("123456.79"));
}

// The serial number is read as a number and right-aligned to five places, so "00042" becomes "
// 42" while six digits stay whole. Leading blanks are accepted; a trailing blank, a decimal point
// or an empty text throws.
TEST(ReportFields, SerialNumberAsTheBoxShowsIt)
{
    EXPECT_EQ(SerialText(QStringLiteral(" 1234")), QStringLiteral(" 1234"));
    EXPECT_EQ(SerialText(QStringLiteral("7")), QStringLiteral("    7"));
    EXPECT_EQ(SerialText(QStringLiteral("00042")), QStringLiteral("   42"));
    EXPECT_EQ(SerialText(QStringLiteral("123456")), QStringLiteral("123456"));
    for (const char* text : {"", "     ", "12a", "1234 ", "12.0"})
        EXPECT_THROW(SerialText(QString::fromUtf8(text)), ConversionError) << text;
}

// The digits after the point are minutes, not hundredths. From 500.50 to 1168.10 is 1168 h 10 min
// less 500 h 50 min, so 667.20. Minutes above 59 still count in full: 1.75 is 135 minutes, and 180
// less 135 leaves 45.
TEST(ReportFields, TotalTimeIsTheDifferenceInHoursAndMinutes)
{
    struct Case {
        const char* start;
        const char* end;
        const char* total;
    } const cases[] = {
        {"  100.50", "  101.10", "    0.20"},
        {"  101.10", "  100.50", "   -0.20"},
        {"  500.50", " 1168.10", "  667.20"},
        {" 7205.40", " 7445.15", "  239.35"},
        {"    0.00", "    0.00", "    0.00"},
        {"   12.00", "   12.59", "    0.59"},
        {"    1.75", "    3.00", "    0.45"}, // 75 minutes as the meter wrote them
        {"    0.00", "99999999.59", "99999999.59"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TotalTimeText(QString::fromUtf8(c.start), QString::fromUtf8(c.end)), QString::fromUtf8(c.total))
            << c.start << " -> " << c.end;
}

// Only an exact match is dropped: a different case, a trailing blank, underscores or a suffix
// keeps the entry. The remaining names keep their order and spelling.
TEST(PrinterListItems, LeavesOutOnlyTheExactDocumentWriter)
{
    const QStringList installed = {
        QStringLiteral("Microsoft XPS Document Writer"), QStringLiteral("Office_Laser"),
        QStringLiteral("Microsoft XPS Document Writer (redirected 2)"), QStringLiteral("microsoft xps document writer"),
        QStringLiteral("Microsoft XPS Document Writer "), QStringLiteral("Microsoft_XPS_Document_Writer"),
        QStringLiteral("Accounts/duplex"),
    };
    EXPECT_EQ(PrinterListItems(installed),
              QStringList({QStringLiteral("Office_Laser"), QStringLiteral("Microsoft XPS Document Writer (redirected 2)"),
                           QStringLiteral("microsoft xps document writer"),
                           QStringLiteral("Microsoft XPS Document Writer "),
                           QStringLiteral("Microsoft_XPS_Document_Writer"), QStringLiteral("Accounts/duplex")}));
    EXPECT_EQ(PrinterListItems({}), QStringList());
}

#include "cli/scan_command.h"
#include "cli/usage_error.h"

#include <gtest/gtest.h>

namespace {

QStringList Args(const QString& line)
{
    return line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

TEST(ScanCommandTest, OptionsAreRead)
{
    const ScanCommand direct = ParseScanCommand(Args("scan --port /dev/ttyUSB0"));
    EXPECT_EQ(direct.port.Text(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(direct.link.kind, LinkKind::Direct);
    EXPECT_EQ(direct.waitMs, -1);

    const ScanCommand dialled = ParseScanCommand(Args("scan --link=89161234567 --wait-ms 300 --port=/dev/pts/3"));
    EXPECT_EQ(dialled.port.Text(), QStringLiteral("/dev/pts/3"));
    EXPECT_TRUE(dialled.link.Dials());
    EXPECT_EQ(dialled.link.Number(), QStringLiteral("89161234567"));
    EXPECT_EQ(dialled.waitMs, 300);
    EXPECT_EQ(ParseScanCommand(Args("scan --port p --link gprs")).link.kind, LinkKind::Gprs);
    EXPECT_TRUE(ParseScanCommand(Args("scan --nonsense -h")).help);
}

TEST(ScanCommandTest, MistakesAreUsageErrorsNamingTheOption)
{
    struct Case {
        const char* line;
        const char* named;
    };
    const Case cases[] = {
        {"scan", "--port is missing"},
        {"scan --port", "--port needs a value"},
        {"scan --port=", "--port needs a device path"},
        {"scan --port a --port b", "--port is given twice"},
        {"scan --port a --address 3", "unknown option --address for scan"},
        {"scan --port a --wait-ms 0", "--wait-ms 0"},
        {"scan --port a --link 1234567890123456", "--link 1234567890123456"},
        {"scan --port a 7", "unexpected argument \"7\""},
    };
    for (const Case& c : cases) {
        try {
            ParseScanCommand(Args(QString::fromUtf8(c.line)));
            ADD_FAILURE() << c.line << ": accepted";
        } catch (const UsageError& error) {
            EXPECT_TRUE(error.message().startsWith(QString::fromUtf8(c.named))) << c.line << ": " << error.message().toStdString();
        }
    }
}

TEST(ScanCommandTest, AMetersLineIsAddressSerialAndDiameter)
{
    EXPECT_EQ(ScanLine(7, QStringLiteral("20007"), QStringLiteral("   50")), QStringLiteral("7;20007;50"));
    EXPECT_EQ(ScanLine(12, QStringLiteral("123456"), QStringLiteral(" ")), QStringLiteral("12;123456;"));
}

} // namespace

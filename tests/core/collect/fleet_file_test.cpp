// The fleet file: what a good file gives, and how a file that cannot be
// used is refused, each problem with its line and entry.

#include "collect/fleet_file.h"
#include "test_programs.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

Fleet Parse(const char* text)
{
    return ParseFleet(QByteArray(text), QStringLiteral("fleet.toml"));
}

// The message a refused file gives; empty when it was taken.
QString Refusal(const char* text)
{
    // Only a FleetError is turned into a text. An exception of another type leaves the helper and
    // fails the test that called it.
    try {
        Parse(text);
    } catch (const FleetError& error) {
        return error.message();
    }
    // An empty result cannot start with the message a case expects, so a faulty file that gets
    // accepted fails its case.
    return {};
}

} // namespace

TEST(FleetFileTest, AMeterTakesItsDefaultsAndEveryKeyItIsGiven)
{
    const Fleet fleet = Parse(R"(# two meters
[[meter]]
name = "pump-3"
port = "/dev/ttyUSB0"

[[meter]]
name = " reservoir "
serial = 20007
port = "tcp://10.0.0.7:4001"
link = "8 (916) 123-45-67 Насосная"
address = 7
directions = ["forward", "reverse"]
group = "north"
window = "22:00-04:00"
)");
    // The size is asserted, not just expected: with fewer meters the indexing below would run
    // outside the list.
    ASSERT_EQ(fleet.meters.size(), 2);
    const FleetMeter& first = fleet.meters[0];
    EXPECT_EQ(first.name, QStringLiteral("pump-3"));
    // A null and an empty QString compare equal, so this holds only that a serial left out has no
    // text.
    EXPECT_EQ(first.serial, QString());
    EXPECT_EQ(first.port.kind, LineAddress::Kind::SerialPort);
    EXPECT_EQ(first.port.Text(), QStringLiteral("/dev/ttyUSB0"));
    // From here on the first meter shows the defaults, since its table gives a name and a port
    // only: a direct link, address 1, the forward direction alone and no window.
    EXPECT_EQ(first.link.kind, LinkKind::Direct);
    EXPECT_EQ(first.address, 1);
    EXPECT_TRUE(first.forward);
    EXPECT_FALSE(first.reverse);
    EXPECT_FALSE(first.window.has_value());
    EXPECT_EQ(first.line, 2);

    const FleetMeter& second = fleet.meters[1];
    // The blanks around the name in the file are trimmed.
    EXPECT_EQ(second.name, QStringLiteral("reservoir"));
    // The file gives this serial as a bare number, and it is kept as text. A quoted serial and a
    // bare one can therefore be compared with each other.
    EXPECT_EQ(second.serial, QStringLiteral("20007"));
    EXPECT_EQ(second.port.kind, LineAddress::Kind::Tcp);
    EXPECT_EQ(second.port.host, QStringLiteral("10.0.0.7"));
    EXPECT_EQ(second.port.port, 4001);
    EXPECT_EQ(second.link.kind, LinkKind::Dialled);
    // The number is cut down to its digits: `8 (916) 123-45-67` becomes 89161234567. The word
    // written after it does not spoil the link but is kept as the note of the dial.
    EXPECT_EQ(second.link.Number(), QStringLiteral("89161234567"));
    EXPECT_EQ(second.link.dial.note, QStringLiteral("Насосная"));
    EXPECT_EQ(second.address, 7);
    EXPECT_TRUE(second.forward);
    EXPECT_TRUE(second.reverse);
    EXPECT_EQ(second.group, QStringLiteral("north"));
    // The test stops here if there is no window, because the next line dereferences it.
    ASSERT_TRUE(second.window.has_value());
    EXPECT_EQ(second.window->Text(), QStringLiteral("22:00-04:00"));
    EXPECT_EQ(second.line, 6);
}

TEST(FleetFileTest, LinksAndPortsOfEachKind)
{
    const Fleet fleet = Parse(R"(
[[meter]]
name = "a"
port = "modem-id:NW-0042"
link = "gprs"
directions = ["reverse"]
[[meter]]
name = "b"
port = "tcp://[::1]:4001"
link = "direct"
)");
    ASSERT_EQ(fleet.meters.size(), 2);
    // Text() gives the port back as the file wrote it, with its prefix.
    EXPECT_EQ(fleet.meters[0].port.Text(), QStringLiteral("modem-id:NW-0042"));
    EXPECT_EQ(fleet.meters[0].link.kind, LinkKind::Gprs);
    // A directions list replaces the default instead of adding to it: naming only reverse turns
    // forward off.
    EXPECT_FALSE(fleet.meters[0].forward);
    EXPECT_TRUE(fleet.meters[0].reverse);
    EXPECT_EQ(fleet.meters[1].port.kind, LineAddress::Kind::Tcp);
    // The brackets set the colons of the IPv6 host apart from the one before the port, and they
    // are not part of the host.
    EXPECT_EQ(fleet.meters[1].port.host, QStringLiteral("::1"));
    EXPECT_EQ(fleet.meters[1].link.kind, LinkKind::Direct);
}

TEST(FleetFileTest, AFileThatCannotBeUsedNamesTheLineTheEntryAndTheFault)
{
    // `message` is only the start of what is expected, so a case can leave out the end of a longer
    // text. `name` labels the case when it fails.
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"syntax", "[[meter]]\nname = \"a\nport = \"/dev/ttyS0\"\n", "fleet.toml:2:"},
        {"a word outside quotes", "[[meter]]\nname = \"a\"\nport = \"p\"\nlink = 8 Насосная\n", "fleet.toml:4:"},
        {"a key with a blank", "[[meter]]\nname = \"a\"\nport = \"p\"\nlink Насосная = 1\n", "fleet.toml:4:"},
        {"unknown key", "[[meter]]\nname = \"a\"\nport = \"/dev/ttyS0\"\nadress = 3\n",
         "fleet.toml:4: meter \"a\": unknown key \"adress\""},
        {"unknown table", "[defaults]\nlink = \"gprs\"\n[[meter]]\nname = \"a\"\nport = \"p\"\n",
         "fleet.toml:1: unknown key \"defaults\": a fleet file holds [[meter]] tables only"},
        {"meter as a table", "[meter]\nname = \"a\"\nport = \"p\"\n", "fleet.toml:1: write each meter as a [[meter]] table"},
        {"no meter", "# nothing yet\n", "fleet.toml: no [[meter]] in the file"},
        {"no name", "[[meter]]\nport = \"/dev/ttyS0\"\n", "fleet.toml:1: meter 1: name is missing"},
        {"empty name", "[[meter]]\nname = \" \"\nport = \"/dev/ttyS0\"\n", "fleet.toml:2: meter 1: name is empty"},
        {"no port", "[[meter]]\nname = \"a\"\n", "fleet.toml:1: meter \"a\": port is missing"},
        {"port a number", "[[meter]]\nname = \"a\"\nport = 4001\n",
         "fleet.toml:3: meter \"a\": port must be a text: a serial port, tcp://HOST:PORT or modem-id:ID"},
        {"tcp without a port", "[[meter]]\nname = \"a\"\nport = \"tcp://10.0.0.7\"\n",
         "fleet.toml:3: meter \"a\": port \"tcp://10.0.0.7\" names no host and port (tcp://HOST:PORT, the port 1 to 65535)"},
        {"modem-id without an id", "[[meter]]\nname = \"a\"\nport = \"modem-id:\"\n",
         "fleet.toml:3: meter \"a\": port \"modem-id:\" names no modem (modem-id:ID)"},
        {"address 0", "[[meter]]\nname = \"a\"\nport = \"p\"\naddress = 0\n",
         "fleet.toml:4: meter \"a\": address must be a whole number from 1 to 31"},
        {"address 32", "[[meter]]\nname = \"a\"\nport = \"p\"\naddress = 32\n",
         "fleet.toml:4: meter \"a\": address must be a whole number from 1 to 31"},
        {"address a text", "[[meter]]\nname = \"a\"\nport = \"p\"\naddress = \"7\"\n",
         "fleet.toml:4: meter \"a\": address must be a whole number from 1 to 31"},
        {"link not dialable", "[[meter]]\nname = \"a\"\nport = \"p\"\nlink = \"modem\"\n",
         "fleet.toml:4: meter \"a\": link \"modem\": give direct, gprs or a telephone number ("},
        {"direction unknown", "[[meter]]\nname = \"a\"\nport = \"p\"\ndirections = [\"forward\", \"back\"]\n",
         "fleet.toml:4: meter \"a\": directions must be a list of \"forward\" and \"reverse\""},
        {"directions empty", "[[meter]]\nname = \"a\"\nport = \"p\"\ndirections = []\n",
         "fleet.toml:4: meter \"a\": directions must be a list of"},
        {"direction twice", "[[meter]]\nname = \"a\"\nport = \"p\"\ndirections = [\"forward\", \"forward\"]\n",
         "fleet.toml:4: meter \"a\": directions name \"forward\" twice"},
        {"window bad hour", "[[meter]]\nname = \"a\"\nport = \"p\"\nwindow = \"01:00-25:00\"\n",
         "fleet.toml:4: meter \"a\": window must be a text \"HH:MM-HH:MM\""},
        {"window of no length", "[[meter]]\nname = \"a\"\nport = \"p\"\nwindow = \"03:00-03:00\"\n",
         "fleet.toml:4: meter \"a\": window must be a text"},
        {"serial too long", "[[meter]]\nname = \"a\"\nport = \"p\"\nserial = \"123456789\"\n",
         "fleet.toml:4: meter \"a\": serial \"123456789\" is longer than the meter's 8 characters"},
        {"serial empty", "[[meter]]\nname = \"a\"\nport = \"p\"\nserial = \"\"\n",
         "fleet.toml:4: meter \"a\": serial is empty"},
        {"one serial twice", "[[meter]]\nname = \"a\"\nport = \"p\"\nserial = \"20001\"\n\n[[meter]]\nname = \"b\"\nport = \"q\"\nserial = 20001\n",
         "fleet.toml:6: meter \"b\": serial 20001 is that of meter \"a\" on line 1 too"},
        {"one name twice", "[[meter]]\nname = \"a\"\nport = \"p\"\n[[meter]]\nname = \"a\"\nport = \"q\"\n",
         "fleet.toml:4: meter \"a\": the name is that of the meter on line 1 too"},
    };
    for (const Case& c : cases) {
        const QString message = Refusal(c.text);
        // The first two syntax cases and the blank in a key fix only the file and line, which
        // leaves the wording after them free.
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << c.name << ": " << message.toStdString();
    }
}

TEST(FleetFileTest, EveryProblemOfAFileIsNamedInTheOrderOfItsLines)
{
    const QString message = Refusal(R"([[meter]]
name = "a"
port = "p"
speed = 9600

[[meter]]
port = "q"
address = 40

[[meter]]
name = "c"
port = "r"
serial = "7"
[[meter]]
name = "d"
port = "s"
serial = "7"
)");
    EXPECT_EQ(message.toStdString(),
              "fleet.toml:4: meter \"a\": unknown key \"speed\"\n"
              "fleet.toml:6: meter 2: name is missing\n"
              "fleet.toml:8: meter 2: address must be a whole number from 1 to 31\n"
              "fleet.toml:14: meter \"d\": serial 7 is that of meter \"c\" on line 10 too");
}

TEST(FleetFileTest, AFileThatCannotBeReadSaysSo)
{
    // The directory and what is in it are removed when `dir` is destroyed. It is declared before
    // `file`, so the file object goes first.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing.toml"));
    // A file that cannot be opened gives a FileError, while one that is read but refused gives the
    // FleetError caught in Refusal.
    EXPECT_THROW(ReadFleetFile(path), FileError);

    QFile file(dir.filePath(QStringLiteral("fleet.toml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[[meter]]\nname = \"a\"\nport = \"/dev/ttyS0\"\n");
    // QFile buffers what is written. Closing it puts the bytes on disk before ReadFleetFile opens
    // the same path.
    file.close();
    // value(0) gives a default meter if the list is empty, so a failed read shows up as a wrong
    // name and not as an access outside the list.
    EXPECT_EQ(ReadFleetFile(file.fileName()).meters.value(0).name, QStringLiteral("a"));
}

TEST(FleetFileTest, ThePackagesExampleIsAFleetThatCanBeUsed)
{
    // A refused file throws here and fails the test. The values below are tied to the example:
    // adding a meter to it or changing their order means changing them too.
    const Fleet fleet = ReadFleetFile(ExampleFleetPath());
    ASSERT_EQ(fleet.meters.size(), 4);
    EXPECT_EQ(fleet.meters[3].link.Number(), QStringLiteral("89161234567"));
    EXPECT_EQ(fleet.meters[3].window->Text(), QStringLiteral("22:00-04:00"));
}

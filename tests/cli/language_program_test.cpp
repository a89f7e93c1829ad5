// The command line speaks the user's language on standard error, while
// what it writes for other programs (the tables, the batch's summary,
// standard output) stays byte for byte the same; --quiet leaves the errors
// alone there, and a pipe gets a progress line a meter.

#include "cli/cli_text.h"
#include "cli/usage_error.h"
#include "program_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSocketNotifier>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A file that can't be opened reads as empty, with no failure raised here.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first four fields go to CliLanguagesOf in the order they stand here; expected is the whole
// list, in order of preference.
struct LanguagesCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* language;
    QStringList expected;
};

TEST(CliLanguages, FollowTheLocaleVariablesAsTheCLibraryDoes)
{
    // The expected names carry no codeset or modifier: ru_RU.UTF-8@euro gives ru_RU. In the last
    // row the two entries of LANGUAGE come first and the locale's own name follows them, while a C
    // or POSIX locale gives an empty list whatever the later variables hold.
    const LanguagesCase cases[] = {
        {"", "", "ru_RU.UTF-8", "", {"ru_RU"}},
        {"", "", "C.UTF-8", "", {}},
        {"", "", "", "", {}},
        {"C", "", "ru_RU.UTF-8", "", {}},                 // LC_ALL first
        {"", "POSIX", "ru_RU.UTF-8", "", {}},             // then LC_MESSAGES
        {"", "en_US.UTF-8", "ru_RU.UTF-8", "", {"en_US"}},
        {"ru_RU.UTF-8@euro", "", "C", "", {"ru_RU"}},
        {"", "", "C.UTF-8", "ru", {}},                    // LANGUAGE does not override C
        {"", "", "en_GB.UTF-8", "ru:en", {"ru", "en", "en_GB"}},
    };
    for (const LanguagesCase& c : cases) {
        EXPECT_EQ(CliLanguagesOf(QString::fromLatin1(c.lcAll), QString::fromLatin1(c.lcMessages),
                                 QString::fromLatin1(c.lang), QString::fromLatin1(c.language)),
                  c.expected)
            << c.lcAll << '|' << c.lcMessages << '|' << c.lang << '|' << c.language;
    }
}

TEST(CliLanguages, TheFirstLanguageTheProgramHoldsIsUsedAndEnglishIsTheSource)
{
    // English ends the search like a language found: en_US before ru uses no translation, so used
    // is empty and the source text shows, while de_DE is passed over and ru behind it is taken.
    const struct {
        QStringList asked;
        QString used;
        QString text;
    } cases[] = {
        {{"ru_RU"}, "ru", "не задан --port"},
        {{"de_DE", "ru"}, "ru", "не задан --port"},
        {{"en_US", "ru"}, "", "--port is missing"},
        {{"de_DE"}, "", "--port is missing"},
        {{}, "", "--port is missing"},
    };
    // UseCliLanguage sets what CliText then answers with, so the two calls must stay in this
    // order; each row replaces the language of the row before.
    for (const auto& c : cases) {
        EXPECT_EQ(UseCliLanguage(c.asked), c.used) << c.asked.join(',').toStdString();
        EXPECT_EQ(CliText("usage", "--port is missing"), c.text) << c.asked.join(',').toStdString();
    }
    // The language outlives the test within this process, so it is put back to the source text for
    // whatever runs next.
    UseCliLanguage({});
}

class LanguageProgramTest : public ProgramFixture {
protected:
    // A batch of the day over addresses 1-3 of a bus of meters 1 and 2 into
    // `out`; its exit code, its standard error in `errors`.
    int Batch(const QString& port, const QString& out, const QStringList& more, QByteArray& errors)
    {
        // Address 3 has no meter behind it, which is why the callers expect exit code 1 although
        // meters 1 and 2 are read in full.
        return RunStat(QStringList{"batch", "--port", port, "--day", "2014-10-14", "--out", out, "--addresses", "1-3",
                                   "--no-history"}
                           + more,
                       &errors);
    }

    // Every file of a batch's folder, by name.
    QMap<QString, QByteArray> Files(const QString& out) const
    {
        // The map sorts by file name, so its keys compare with a plain sorted list, and two maps
        // are equal only when both the names and the bytes agree.
        QMap<QString, QByteArray> files;
        const QDir folder(Path(out));
        for (const QString& name : folder.entryList(QDir::Files))
            files.insert(name, ReadAll(folder.filePath(name)));
        return files;
    }

    static QStringList Lines(const QByteArray& text)
    {
        // Skipping empty parts drops the one after the last newline, so a list of lines can be
        // compared whole.
        return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

TEST_F(LanguageProgramTest, ProgressFollowsTheLanguageAndTheFilesStayByteForByte)
{
    const QString port = StartSim({"--address", "1-2"});
    ASSERT_FALSE(port.isEmpty());
    const struct {
        const char* locale;
        const char* meterLine;
        const char* usage;
        const char* help;
    } languages[] = {
        {"C.UTF-8", "[2/3] 2: 20002 ok, 25/25 records", "--day 2014-13-01: there is no month 13",
         "Reads without the window"},
        {"ru_RU.UTF-8", "[2/3] 2: 20002 ok, записей: 25/25", "--day 2014-13-01: месяца 13 нет", "Чтение без окна"},
    };
    QList<QMap<QString, QByteArray>> written;
    for (const auto& language : languages) {
        // Set before any of this round's three runs. The folder bears the locale's name, so the
        // second batch leaves the first one's files in place for the comparison at the end.
        language_ = QString::fromLatin1(language.locale);
        const QString out = QStringLiteral("out-") + language_;
        QByteArray errors;
        EXPECT_EQ(Batch(port, out, {}, errors), 1) << errors.toStdString();
        const QStringList lines = Lines(errors);
        // The list's contains matches a whole line, not a part of one, so the count and its
        // wording must both be exact.
        EXPECT_TRUE(lines.contains(QString::fromUtf8(language.meterLine))) << errors.toStdString();
        // The meter that never answered keeps the system's own words.
        EXPECT_TRUE(errors.contains("[3/3] 3: - нет ответа")) << errors.toStdString();
        written.append(Files(out));

        EXPECT_EQ(RunStat({"read", "--port", port, "--day", "2014-13-01"}, &errors), UsageExitCode);
        EXPECT_TRUE(QString::fromUtf8(errors).contains(QString::fromUtf8(language.usage))) << errors.toStdString();

        QProcess help;
        // The help is expected on standard output, while Batch hands back standard error alone, so
        // this run has a process of its own.
        StartStat(help, {"batch", "--help"});
        ASSERT_TRUE(help.waitForFinished(60000));
        EXPECT_TRUE(QString::fromUtf8(help.readAllStandardOutput()).startsWith(QString::fromUtf8(language.help)));
    }
    ASSERT_EQ(written.size(), 2);
    // Files are named by serial number, not address: meter 2 gives 20002. The silent address 3
    // leaves no file of its own.
    EXPECT_EQ(written[0].keys(), (QStringList{"20001_2014-10-14T00.csv", "20002_2014-10-14T00.csv", "summary_2014-10-14T00.csv"}));
    EXPECT_EQ(written[0], written[1]);
}

TEST_F(LanguageProgramTest, QuietLeavesOnlyTheErrorsAndAPipeGetsALineAMeter)
{
    const QString port = StartSim({"--address", "1-2"});
    ASSERT_FALSE(port.isEmpty());
    QByteArray normal;
    EXPECT_EQ(Batch(port, "normal", {}, normal), 1) << normal.toStdString();
    // Not on a terminal: the meters' lines as they end, no record's line.
    QStringList progress;
    for (const QString& line : Lines(normal)) {
        // The text before the first colon is kept: "[2/3] 2: 20002 ok, ..." becomes "[2/3] 2". A
        // line for each record would add entries and break the comparison with exactly three.
        if (line.startsWith(QLatin1Char('[')))
            progress.append(line.section(QLatin1Char(':'), 0, 0));
    }
    EXPECT_EQ(progress, (QStringList{"[1/3] 1", "[2/3] 2", "[3/3] 3"})) << normal.toStdString();

    QByteArray quiet;
    EXPECT_EQ(Batch(port, "quiet", {"--quiet"}, quiet), 1) << quiet.toStdString();
    const QStringList quietLines = Lines(quiet);
    // Without this the two loops below would pass on no lines at all.
    ASSERT_FALSE(quietLines.isEmpty()); // meter 3 never answered: an error
    for (const QString& line : quietLines)
        EXPECT_TRUE(line.startsWith(QStringLiteral("qlm-stat: "))) << quiet.toStdString();
    // The errors are those the normal run said.
    for (const QString& line : quietLines)
        EXPECT_TRUE(Lines(normal).contains(line)) << line.toStdString();
    EXPECT_EQ(Files("quiet"), Files("normal"));

    QByteArray verbose;
    EXPECT_EQ(Batch(port, "verbose", {"--verbose"}, verbose), 1) << verbose.toStdString();
    // The newline in front shows that the record's line starts afresh in a pipe, not drawn over
    // the one before.
    EXPECT_TRUE(verbose.contains("\n[2/3] 2: record 25/25 ")) << verbose.toStdString();
    EXPECT_EQ(Files("verbose"), Files("normal"));
}

TEST_F(LanguageProgramTest, QuietKeepsStandardOutput)
{
    const QString port = StartSim({"--address", "1"});
    ASSERT_FALSE(port.isEmpty());
    QByteArray outputs[2];
    QByteArray errors[2];
    // No --csv is given, so the table goes to standard output.
    const QStringList read{"read", "--port", port, "--day", "2014-10-14", "--no-history"};
    for (int quiet = 0; quiet < 2; ++quiet) {
        QProcess program;
        StartStat(program, quiet ? read + QStringList{"--quiet"} : read);
        ASSERT_TRUE(program.waitForFinished(180000));
        EXPECT_EQ(program.exitCode(), 0);
        outputs[quiet] = program.readAllStandardOutput();
        errors[quiet] = program.readAllStandardError();
    }
    // Keeps the next comparison from passing on two empty outputs; it also shows the table's
    // Russian word beside the English progress line expected below.
    EXPECT_TRUE(outputs[0].contains("итого")) << outputs[0].toStdString();
    EXPECT_EQ(outputs[1], outputs[0]);
    EXPECT_EQ(Lines(errors[0]), QStringList{"[1/1] 1: 12345 ok, 25/25 records"});
    EXPECT_TRUE(errors[1].isEmpty()) << errors[1].toStdString();
}

// On a terminal the line is drawn over and over, a record at a time.
TEST_F(LanguageProgramTest, ATerminalStillSeesEveryRecordDrawnInPlace)
{
    const QString port = StartSim({"--address", "1"});
    ASSERT_FALSE(port.isEmpty());
    // O_NOCTTY keeps the new terminal from becoming the test's controlling one. grantpt and
    // unlockpt must both succeed before the other end can be opened.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // ptsname returns a buffer that a later call may overwrite; the byte array holds a copy, made
    // before the program is started.
    const QByteArray slavePath = ::ptsname(master);
    QProcess program;
    // Runs in the child between fork and exec, after QProcess has set up its pipes, so dup2 puts
    // the terminal in place of the standard error pipe. It must be set before the start, and calls
    // only open and dup2, which are allowed at that point.
    program.setChildProcessModifier([slavePath] {
        const int slave = ::open(slavePath.constData(), O_RDWR | O_NOCTTY);
        if (slave >= 0)
            ::dup2(slave, STDERR_FILENO);
    });
    QByteArray terminal;
    QSocketNotifier readable(master, QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        // A read may end in the middle of a line, so the pieces are gathered and searched only
        // once all have come. An end or an error switches the notifier off, which is also what
        // ends the last loop below.
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got > 0)
            terminal.append(buffer, got);
        else
            readable.setEnabled(false); // the last writer closed the terminal
    });
    StartStat(program, {"read", "--port", port, "--day", "2014-10-14", "--csv", "day.csv", "--no-history"});
    // The terminal is read while the program runs, so it never fills.
    QEventLoop loop;
    // Connected before the state is checked: a program that has already ended would send no
    // further signal, and the loop would never quit.
    QObject::connect(&program, &QProcess::finished, &loop, &QEventLoop::quit);
    if (program.state() != QProcess::NotRunning)
        loop.exec();
    EXPECT_EQ(program.exitCode(), 0);
    // Then what it wrote before it ended, until the terminal has no writer.
    while (readable.isEnabled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ::close(master);
    // The carriage return goes back to the start of the line and ESC[K clears it to its end, so
    // each text replaces the one before; the first record, the last and the closing line must all
    // be drawn so.
    EXPECT_TRUE(terminal.contains("\r\033[K[1/1] 1: record 1/25 ")) << terminal.toStdString();
    EXPECT_TRUE(terminal.contains("\r\033[K[1/1] 1: record 25/25 ")) << terminal.toStdString();
    EXPECT_TRUE(terminal.contains("\r\033[K[1/1] 1: 12345 ok, 25/25 records")) << terminal.toStdString();
}

} // namespace

/*
 * Checks how the program's arguments are handled at three levels. A table of argument lists goes
 * straight through ParseCommandLine, then the built program is run as a child process to compare
 * exit codes and output streams, and last a form is given a port path directly through ChoosePort.
 * The levels share no state, so each can fail alone.
 */
#include "command_line.h"
#include "form_fixture.h"
#include "test_programs.h"

#include <QComboBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

struct ParseCase {
    QStringList arguments;
    CommandLine::Action action;
    // Empty unless the action is Window: `--port /dev/ttyS0 --help` expects Help and no port, and
    // a repeated `--port` is a usage error, so neither value wins.
    QString port;
};

TEST(CommandLine, ParsesThePortHelpAndEveryOtherArgumentAsAUsageError)
{
    using Action = CommandLine::Action;
    const ParseCase cases[] = {
        {{}, Action::Window, {}},
        {{"--port", "/dev/ttyUSB0"}, Action::Window, "/dev/ttyUSB0"},
        {{"--port=/tmp/qlm port"}, Action::Window, "/tmp/qlm port"},
        {{"--help"}, Action::Help, {}},
        {{"-h"}, Action::Help, {}},
        {{"--port", "/dev/ttyS0", "--help"}, Action::Help, {}},
        {{"--verbose"}, Action::Usage, {}},
        {{"/dev/ttyUSB0"}, Action::Usage, {}},
        {{"read"}, Action::Usage, {}},
        {{"--port"}, Action::Usage, {}},
        {{"--port="}, Action::Usage, {}},
        {{"--port", "a", "--port", "b"}, Action::Usage, {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // The parser takes the whole argument list, program name first, so the name is put before
        // each case's arguments.
        const CommandLine command = ParseCommandLine(QStringList{"qlm-stat"} + c.arguments);
        EXPECT_EQ(command.action, c.action);
        EXPECT_EQ(command.port, c.port);
        if (c.action == Action::Usage) {
            EXPECT_FALSE(command.text.contains('\n'));
            EXPECT_TRUE(command.text.startsWith("qlm-stat: "));
            EXPECT_TRUE(command.text.contains("usage: qlm-stat [--port PATH] [--help]"));
        }
    }
}

// The real program: --help lists the options on standard output and exits
// 0; anything else it does not know gives one line on standard error and
// exit 2, without a window (a window would need the display platform, which
// does not exist here, and the program would abort instead).
TEST(CommandLine, TheProgramAnswersHelpAndUsageErrorsWithoutAWindow)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "no-such-platform");
    struct Run {
        QStringList arguments;
        int exitCode;
        bool helpOnStdout;
    } const runs[] = {
        {{"--help"}, 0, true},
        {{"--bogus"}, 2, false},
        {{"extra"}, 2, false},
        {{"--port"}, 2, false},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.arguments.join(' ').toStdString());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QlmStatPath(), run.arguments);
        // Also false when the program could not be started, so a wrong path ends the test here and
        // the exit code is never looked at.
        ASSERT_TRUE(program.waitForFinished(10000));
        // The exit code means something only after a normal exit; an abort for want of a display
        // platform shows up here as a crash.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), run.exitCode);
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        if (run.helpOnStdout) {
            EXPECT_TRUE(out.contains("--port <PATH>")) << out.toStdString();
            EXPECT_TRUE(out.contains("--help")) << out.toStdString();
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        } else {
            EXPECT_TRUE(out.isEmpty()) << out.toStdString();
            // Counting newlines catches a second line, such as a library warning, beside the
            // message.
            EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
            EXPECT_TRUE(err.startsWith("qlm-stat: ")) << err.toStdString();
        }
    }
}

class StartPortTest : public FormFixture {};

// The port given on the command line is listed and chosen, and stays listed
// and chosen when the list is read again.
TEST_F(StartPortTest, ThePortFromTheCommandLineIsListedAndChosen)
{
    TForm1& form = StartForm();
    const QString path = QStringLiteral("/tmp/qlm-sim-port");
    form.ChoosePort(path);
    EXPECT_EQ(form.cbPort->currentText(), path);
    // The box can be edited, so its current text alone would not prove that the path is an item of
    // the list.
    EXPECT_EQ(form.cbPort->itemText(form.cbPort->currentIndex()), path);
    form.cbPort->showPopup();
    form.cbPort->hidePopup();
    // findText gives -1 for a path the list no longer holds.
    EXPECT_GE(form.cbPort->findText(path), 0);
    EXPECT_EQ(form.cbPort->currentText(), path);
}

} // namespace

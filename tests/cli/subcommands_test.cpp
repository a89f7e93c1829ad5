// The command line's table: every row is reached from the program's
// arguments, answers its --help with its own text and its mistakes with the
// usage line that lists every row.

#include "subcommands.h"
#include "program_language.h"
#include "test_programs.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <gtest/gtest.h>

namespace {

struct Ran {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The program with no display to start: a row that asked for one would die.
Ran RunStat(const QStringList& arguments)
{
    QProcess program;
    // Its help in English, as the rows give it in this process.
    QProcessEnvironment environment = InLanguage(QProcessEnvironment::systemEnvironment(), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    program.setProcessEnvironment(environment);
    program.start(QlmStatPath(), arguments);
    EXPECT_TRUE(program.waitForFinished(30000));
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1, program.readAllStandardOutput(),
            program.readAllStandardError()};
}

TEST(SubcommandsTest, EveryRowHasANameOfItsOwnAndAHelpThatNamesIt)
{
    QSet<QString> names;
    for (const Subcommand& subcommand : Subcommands()) {
        SCOPED_TRACE(subcommand.name.toStdString());
        // A name the window's options could take for theirs would never reach its row.
        EXPECT_FALSE(subcommand.name.isEmpty() || subcommand.name.startsWith(QLatin1Char('-')));
        EXPECT_FALSE(names.contains(subcommand.name));
        names.insert(subcommand.name);
        EXPECT_EQ(FindSubcommand(subcommand.name), &subcommand);
        ASSERT_TRUE(subcommand.help);
        EXPECT_TRUE(subcommand.help().contains(QStringLiteral("qlm-stat ") + subcommand.name + QLatin1Char(' ')));
        EXPECT_TRUE(SubcommandNames().split(QLatin1Char('|')).contains(subcommand.name));
    }
    EXPECT_EQ(FindSubcommand(QString()), nullptr);
}

// Each row through the program itself: `NAME --help` prints the row's own
// help and nothing else; `NAME --no-such-option` is one usage line; `--help`
// holds every row's help, a text rows share once.
TEST(SubcommandsTest, TheProgramReachesEveryRow)
{
    const Ran all = RunStat({QStringLiteral("--help")});
    ASSERT_EQ(all.exitCode, 0);
    const QString usageTail = QStringLiteral("; qlm-stat %1 --help)\n").arg(SubcommandNames());
    for (const Subcommand& subcommand : Subcommands()) {
        SCOPED_TRACE(subcommand.name.toStdString());
        const QByteArray help = subcommand.help().toUtf8();
        EXPECT_EQ(all.out.count(help), 1);

        const Ran asked = RunStat({subcommand.name, QStringLiteral("--help")});
        EXPECT_EQ(asked.exitCode, 0);
        EXPECT_EQ(asked.out, help);
        EXPECT_EQ(asked.err, QByteArray());

        const Ran wrong = RunStat({subcommand.name, QStringLiteral("--no-such-option")});
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_EQ(wrong.out, QByteArray());
        const QString err = QString::fromUtf8(wrong.err);
        EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
        EXPECT_TRUE(err.startsWith(QStringLiteral("qlm-stat: ")) && err.contains(QStringLiteral("--no-such-option")) &&
                    err.endsWith(usageTail))
            << err.toStdString();
    }
}

} // namespace

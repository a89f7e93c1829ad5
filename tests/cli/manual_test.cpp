// The manual page and the bash completion follow the program's own help:
// every option a help lists is in the manual, and the completion offers
// the subcommands and each one's options.

#include "test_programs.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Runs qlm-stat's --help and the bash completion script as child processes and holds the manual
// and the completion against what they print. OptionsIn picks option names out of the help and the
// manual by one rule, so the two lists can be compared. The manual's test takes its subcommands
// from Offered, so it needs bash and a working completion script too. Both packaged files are
// looked for in this folder, which is set when the test is built.
const QString kPackaging = QStringLiteral(QLM_PACKAGING_DIR);

QString Help(const QStringList& arguments)
{
    QProcess program;
    // setProcessEnvironment replaces the whole environment, so the system's is the start and only
    // the locale is fixed, whatever the machine uses.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    program.setProcessEnvironment(environment);
    program.start(QlmStatPath(), arguments + QStringList{QStringLiteral("--help")});
    EXPECT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << arguments.join(' ').toStdString();
    return QString::fromUtf8(program.readAllStandardOutput());
}

QStringList OptionsIn(const QString& text)
{
    // A letter must follow the two dashes, so a bare "--" is no option. Inner hyphens belong to
    // the name: "--wait-ms 5" gives "--wait-ms".
    static const QRegularExpression option(QStringLiteral("--[a-z][a-z0-9-]*"));
    QStringList options;
    for (const QRegularExpressionMatch& match : option.globalMatch(text)) {
        // Keeps the first of each name, in the order of the text, so a missing option is reported
        // once for each help.
        if (!options.contains(match.captured()))
            options.append(match.captured());
    }
    return options;
}

// What the completion offers for the words typed so far, the last the one
// being completed: bash with the script sourced, as it calls it at a Tab.
QStringList Offered(const QStringList& words)
{
    QStringList quoted;
    // The quotes keep an empty word as an element of its own, which stands for a Tab after a
    // space. A word must not contain a single quote.
    for (const QString& word : words)
        quoted.append(QLatin1Char('\'') + word + QLatin1Char('\''));
    // For the words program and "ba" this sets COMP_WORDS to the two of them and COMP_CWORD to 1,
    // the index of the last. The function leaves its answer in COMPREPLY, printed one to a line.
    const QString script = QStringLiteral("source '%1/qlm-stat.bash-completion'\n"
                                          "COMP_WORDS=(%2)\nCOMP_CWORD=%3\n_qlm_stat\n"
                                          "printf '%s\\n' \"${COMPREPLY[@]}\"\n")
                               .arg(kPackaging, quoted.join(QLatin1Char(' ')))
                               .arg(words.size() - 1);
    QProcess bash;
    bash.start(QStringLiteral("bash"), {QStringLiteral("--norc"), QStringLiteral("-c"), script});
    EXPECT_TRUE(bash.waitForFinished(60000));
    EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
    // With nothing to offer, printf still prints one empty line; skipping empty parts turns that
    // into an empty list.
    return QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(ManualPage, NamesEveryOptionTheHelpLists)
{
    QFile file(kPackaging + QStringLiteral("/qlm-stat.1"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // roff writes a hyphen as "\-".
    const QString manual = QString::fromUtf8(file.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    const QStringList manualOptions = OptionsIn(manual);
    const QSet<QString> inManual(manualOptions.cbegin(), manualOptions.cend());
    const QStringList subcommands = Offered({QlmStatPath(), QString()});
    // With no subcommands the loop would check the program's general help alone and still pass.
    ASSERT_FALSE(subcommands.isEmpty());
    // The empty string in front stands for the help of the program without a subcommand.
    for (const QString& subcommand : QStringList{QString()} + subcommands) {
        const QStringList arguments = subcommand.isEmpty() ? QStringList{} : QStringList{subcommand};
        const QStringList options = OptionsIn(Help(arguments));
        // An empty list would let the loop below pass without checking anything.
        EXPECT_FALSE(options.isEmpty()) << subcommand.toStdString();
        for (const QString& option : options)
            EXPECT_TRUE(inManual.contains(option)) << option.toStdString() << " of '" << subcommand.toStdString()
                                                   << " --help' is not in qlm-stat.1";
        // Each subcommand has a section of its own.
        if (!subcommand.isEmpty())
            EXPECT_TRUE(manual.contains(QStringLiteral("\n.SH ") + subcommand.toUpper() + QLatin1Char('\n')))
                << subcommand.toStdString();
    }
}

TEST(BashCompletion, OffersTheSubcommandsAndEachOnesOwnOptions)
{
    const QString program = QlmStatPath();
    // Whole lists are compared, so the order in which the script offers the words counts as well.
    EXPECT_EQ(Offered({program, QString()}), (QStringList{"read", "batch", "history", "scan", "collect"}));
    EXPECT_EQ(Offered({program, QStringLiteral("ba")}), QStringList{"batch"});
    EXPECT_EQ(Offered({program, QStringLiteral("--")}), (QStringList{"--help", "--port"}));

    // Here only membership is checked, so an option added to read does not break the test, while
    // one added to scan breaks the exact list below.
    const QStringList read = Offered({program, QStringLiteral("read"), QStringLiteral("--")});
    for (const char* option : {"--port", "--day", "--month", "--csv", "--pdf", "--xlsx", "--quiet", "--verbose", "--help"})
        EXPECT_TRUE(read.contains(QLatin1String(option))) << option;
    // The batch's own options are not the read's.
    for (const char* option : {"--out", "--addresses", "--resume"})
        EXPECT_FALSE(read.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(Offered({program, QStringLiteral("batch"), QStringLiteral("--re")})
                    == (QStringList{"--reverse", "--resume", "--redial"}))
        << Offered({program, QStringLiteral("batch"), QStringLiteral("--re")}).join(' ').toStdString();
    EXPECT_EQ(Offered({program, QStringLiteral("scan"), QStringLiteral("--")}),
              (QStringList{"--port", "--link", "--wait-ms", "--help"}));
    // A few words after the options that take them.
    EXPECT_EQ(Offered({program, QStringLiteral("read"), QStringLiteral("--link"), QString()}),
              (QStringList{"direct", "gprs"}));
    // The "x" already typed leaves one format to offer.
    EXPECT_EQ(Offered({program, QStringLiteral("batch"), QStringLiteral("--format"), QStringLiteral("x")}),
              QStringList{"xlsx"});
}

} // namespace

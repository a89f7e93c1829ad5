#pragma once

#include "fixed_present.h"
#include "program_language.h"
#include "test_programs.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The programs in a folder of their own, with a data folder of their own:
// the user's own history is XDG_DATA_HOME/qlm-stat/history.sqlite there.
class ProgramFixture : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    void TearDown() override
    {
        if (sim_.state() != QProcess::NotRunning) {
            sim_.terminate();
            sim_.waitForFinished(5000);
        }
    }

    QString Path(const QString& name) const { return QDir(folder_.path()).filePath(name); }
    QString OwnHistory() const { return Path(QStringLiteral("data/qlm-stat/history.sqlite")); }

    // Where qlm-sim is asked to link its port: a folder of the test's own
    // beside the programs' folder, so the port's lock file is the test's own
    // too (see OwnPort) and the programs' folder holds only what they made.
    QString SimLink() const { return simLinks_.filePath(QStringLiteral("port")); }

    // qlm-sim at full speed; gives its port, the link at SimLink().
    QString StartSim(QStringList arguments = {})
    {
        const QString link = SimLink();
        sim_.start(QlmSimPath(), arguments << QStringLiteral("--baud") << QStringLiteral("0")
                                           << QStringLiteral("--link") << link);
        while (sim_.waitForReadyRead(10000) && !sim_.canReadLine()) {
        }
        return QString::fromLocal8Bit(sim_.readLine()).trimmed().isEmpty() ? QString() : link;
    }

    // Starts qlm-stat at the fixed present, in the fixture's folders; it runs
    // while the test goes on.
    void StartStat(QProcess& program, const QStringList& arguments) const
    {
        QProcessEnvironment environment = InLanguage(WithPresent(QProcessEnvironment::systemEnvironment()), language_);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), Path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(folder_.path());
        program.start(QlmStatPath(), arguments);
    }

    int RunStat(const QStringList& arguments, QByteArray* errors = nullptr) const
    {
        QProcess program;
        StartStat(program, arguments);
        EXPECT_TRUE(program.waitForFinished(180000));
        if (errors)
            *errors = program.readAllStandardError();
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    // The locale the program runs in (its LANG, the others unset), so a test
    // knows the language of its messages; empty: the test run's own.
    QString language_ = QStringLiteral("C.UTF-8");
    QTemporaryDir folder_;
    QTemporaryDir simLinks_;
    QProcess sim_;
};

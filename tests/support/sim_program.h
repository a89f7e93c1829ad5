#pragma once

#include "bcomport.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// The qlm-sim program as a test runs it: started with its arguments, the
// port paths it prints read back (one per line it serves), and stopped with
// SIGTERM at the end. Given no --link, it is asked for one for each line in
// a folder of the test's own and those are the paths given back, so each
// port's lock file is the test's own (see OwnPort).
class SimProgram {
public:
    explicit SimProgram(QString program) : program_(std::move(program)) {}
    ~SimProgram() { Stop(); }
    SimProgram(const SimProgram&) = delete;
    SimProgram& operator=(const SimProgram&) = delete;

    // Starts the program and reads its first `lines` lines, the ports; fewer
    // when it ends or stays quiet for 10 s first.
    QStringList Start(QStringList arguments, int lines = 1)
    {
        QStringList links;
        if (!arguments.contains(QStringLiteral("--link"))) {
            const qsizetype linesAt = arguments.indexOf(QStringLiteral("--lines"));
            const int served = linesAt >= 0 ? arguments.value(linesAt + 1).toInt() : 1;
            for (int line = 1; line <= served; ++line) {
                links << links_.filePath(QStringLiteral("line-%1").arg(line));
                arguments << QStringLiteral("--link") << links.last();
            }
        }
        process_.start(program_, arguments);
        QStringList ports;
        while (ports.size() < lines) {
            if (process_.canReadLine())
                ports << QString::fromLocal8Bit(process_.readLine()).trimmed();
            else if (!process_.waitForReadyRead(10000))
                break;
        }
        if (!links.isEmpty())
            return links.mid(0, ports.size());
        return ports;
    }

    // Stops the program; true when it ended on its own terms with code 0.
    bool Stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
        process_.terminate();
        return process_.waitForFinished(10000) && process_.exitStatus() == QProcess::NormalExit &&
               process_.exitCode() == 0;
    }

    QString Errors() { return QString::fromLocal8Bit(process_.readAllStandardError()); }

private:
    QString program_;
    QTemporaryDir links_;
    QProcess process_;
};

// Reads the port until what has arrived since the call ends with `ending`,
// for at most 10 s; gives all of it.
inline QByteArray ReceiveEndingWith(TBComPort& port, const QByteArray& ending)
{
    QByteArray received;
    // A short answer shows in the caller's comparison of what came.
    [[maybe_unused]] const bool ended = QTest::qWaitFor([&] {
        char buffer[64];
        received += QByteArray(buffer, port.Read(buffer, sizeof buffer));
        return received.endsWith(ending);
    }, 10000);
    return received;
}

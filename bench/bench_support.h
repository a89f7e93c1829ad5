#pragma once

// Pieces the benchmarks share.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <sys/resource.h>

// The simulated meter this build made.
QString BenchSimProgram();

// CPU time of this process so far, user and system, in seconds.
inline double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Starts the qlm-sim program and gives the port path of its first line;
// empty when it did not start.
inline QString StartSim(QProcess& sim, const QString& program, const QStringList& arguments = {})
{
    sim.start(program, arguments);
    while (sim.waitForReadyRead(10000) && !sim.canReadLine()) {
    }
    return sim.canReadLine() ? QString::fromLocal8Bit(sim.readLine()).trimmed() : QString();
}

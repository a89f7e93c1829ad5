#pragma once

#include "meter_sim.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

// The requests the simulator has taken, once it has taken everything the
// program wrote to it so far. The test puts a byte of its own on the line
// after the program's bytes, and the line keeps their order: once the
// simulator has that byte, it has all before it. So a test that expects
// nothing (more) on the line needs to wait for no time.
//
// The byte starts no request and no modem command, so it is a piece of junk
// to the simulator: no meter and no modem answers it, and no matcher of a
// meter request or of a command takes it. It stays in sim.Requests(); the
// list given here leaves it out.
inline QList<QByteArray> RequestsTaken(MeterSim& sim)
{
    const char sentinel = '\x1e';
    // A simulator whose side of the line is closed takes nothing more.
    if (sim.PeerClosed())
        return sim.Requests();
    // Through a descriptor this process holds on the port already (the
    // simulator keeps one open for the line's life): a new open would meet
    // the program's exclusive hold on the port.
    struct stat port {};
    int descriptor = -1;
    if (::stat(QFile::encodeName(sim.PortPath()).constData(), &port) == 0) {
        const QStringList open = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System);
        for (const QString& name : open) {
            struct stat held {};
            bool number = false;
            const int fd = name.toInt(&number);
            if (number && ::fstat(fd, &held) == 0 && S_ISCHR(held.st_mode) && held.st_rdev == port.st_rdev) {
                descriptor = fd;
                break;
            }
        }
    }
    const qsizetype before = sim.Requests().size();
    if (descriptor < 0 || ::write(descriptor, &sentinel, 1) != 1) {
        ADD_FAILURE() << "cannot write to " << sim.PortPath().toStdString();
        return sim.Requests();
    }
    // The sentinel ends its piece; junk the program wrote just before it
    // may share that piece.
    qsizetype at = -1;
    const auto sentinelTaken = [&] {
        const QList<QByteArray> requests = sim.Requests();
        for (qsizetype i = before; i < requests.size() && at < 0; ++i) {
            if (requests[i].endsWith(sentinel))
                at = i;
        }
        return at >= 0;
    };
    if (!QTest::qWaitFor(sentinelTaken, 30000)) {
        ADD_FAILURE() << "the simulated meter never took the test's own byte";
        return sim.Requests();
    }
    QList<QByteArray> taken;
    for (QByteArray request : sim.Requests().mid(0, at + 1)) {
        if (request.endsWith(sentinel))
            request.chop(1); // this sentinel, or one of an earlier call
        if (!request.isEmpty())
            taken.append(request);
    }
    return taken;
}

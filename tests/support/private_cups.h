#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

class QProcess;

// In a fixture's SetUp: fails or skips (see PrivateCups::Required) when the
// private server did not start.
#define QLM_REQUIRE_PRIVATE_CUPS()                                                                    \
    do {                                                                                              \
        if (!PrivateCups::Instance().Running()) {                                                     \
            const std::string why = PrivateCups::Instance().Failure().toStdString();                  \
            if (PrivateCups::Required())                                                              \
                FAIL() << "QLM_REQUIRE_CUPS=1 but the private cupsd could not start: " << why;        \
            GTEST_SKIP() << "the private cupsd could not start: " << why;                             \
        }                                                                                             \
    } while (0)

// A CUPS server of the test program's own: its own folders and a domain
// socket in a temporary folder, file devices allowed, nothing of the
// machine's CUPS settings read or written. Before main runs, the program's
// HOME (where the user's lpoptions go), CUPS_SERVER and CUPS_SERVERROOT point
// into that folder, so libcups and Qt's printer list see this server only.
class PrivateCups {
public:
    static PrivateCups& Instance();
    // Whether a test that finds no server fails instead of skipping:
    // QLM_REQUIRE_CUPS=1, as scripts/test and CI set it.
    static bool Required();

    bool Start();
    void Stop();
    bool Running() const { return running_; }
    const QString& Failure() const { return failure_; }

    // No queues, no default printer, no lpoptions; later page log lines only.
    bool Reset();
    // A queue with the cups-pdf driver whose device is the file OutputOf(name).
    bool AddQueue(const QString& name);
    bool SetServerDefault(const QString& name);
    bool RejectJobs(const QString& name);

    QString OutputOf(const QString& queue) const;
    QString LpoptionsPath() const;
    // The user's default destination as cupsGetDests sees it; "" for none.
    QString DefaultDestination() const;
    // Jobs ever sent to the queue, finished or not.
    int JobCount(const QString& queue) const;
    // Requests of an IPP operation ("CUPS-Get-Printers") the server has
    // answered since it started, every one answered before the call included.
    int RequestCount(const QByteArray& operation) const;
    // Stops the server where it is, or lets it go on: a queue that answers
    // nothing meanwhile.
    void Pause(bool paused);

    struct PageLogEntry {
        QString queue;
        int job = 0;
        int pages = 0;
        friend bool operator==(const PageLogEntry&, const PageLogEntry&) = default;
    };
    // The page log's job totals since the last Reset, once `count` of them
    // are there and no job is left running, or a minute has passed.
    QList<PageLogEntry> WaitForPageLog(int count) const;

private:
    PrivateCups();
    int AccessLogCount(const QByteArray& operation) const;
    bool Run(const QString& program, const QStringList& arguments);
    QString Path(const QString& relative) const;

    QTemporaryDir root_;
    QProcess* cupsd_ = nullptr;
    bool running_ = false;
    QString failure_;
    qint64 pageLogStart_ = 0;
};

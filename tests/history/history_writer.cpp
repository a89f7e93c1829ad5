// A second program writing into a history while a test writes into it too:
// prints "ready" once the history is open, then keeps one day read of the
// simulated meter (one transaction) for every line it reads, printing
// "kept ID"; when its standard input closes it prints "count N" and exits 0
// (1 and the message when the history fails). Paced by the test, it races
// the test for every read it keeps. With --collector in place of a serial
// number it takes the SQLite history's collector lock, prints "locked" and
// holds it until its standard input closes (or it is killed).
//   history_writer LOCATION SERIAL
//   history_writer LOCATION --collector
#include "history_error.h"
#include "history_location.h"
#include "history_store.h"
#include "model_reads.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: history_writer LOCATION SERIAL\n");
        return 2;
    }
    int count = 0;
    try {
        if (QByteArray(argv[2]) == "--collector") {
            const CollectorLock lock(ParseHistoryLocation(QString::fromLocal8Bit(argv[1])));
            std::printf("locked\n");
            std::fflush(stdout);
            while (std::fgetc(stdin) != EOF) {
            }
            return 0;
        }
        HistoryStore store(ParseHistoryLocation(QString::fromLocal8Bit(argv[1])));
        std::printf("ready\n");
        std::fflush(stdout);
        const ArchiveModel model(7);
        ModelReadPlan plan;
        plan.serial = QString::fromLocal8Bit(argv[2]);
        plan.start = QDate(2014, 1, 1);
        for (int c; (c = std::fgetc(stdin)) != EOF;) {
            if (c != '\n')
                continue;
            const std::int64_t id = store.Keep(ModelRead(model, plan));
            ++count;
            plan.start = plan.start.addDays(1);
            std::printf("kept %lld\n", static_cast<long long>(id));
            std::fflush(stdout);
        }
    } catch (const HistoryError& error) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error.fullText()));
        return 1;
    }
    std::printf("count %d\n", count);
    std::fflush(stdout);
    return 0;
}

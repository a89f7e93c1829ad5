// A second program writing into a history while a test writes into it too:
// keeps day reads of the simulated meter, one transaction each, printing
// "kept ID" after each, until its standard input closes; then prints
// "count N" and exits 0 (1 and the message when the history fails).
//   history_writer LOCATION SERIAL
#include "history_error.h"
#include "history_location.h"
#include "history_store.h"
#include "model_reads.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: history_writer LOCATION SERIAL\n");
        return 2;
    }
    std::atomic<bool> closed{false};
    std::thread watch([&closed] {
        while (std::fgetc(stdin) != EOF) {
        }
        closed = true;
    });
    watch.detach();

    int count = 0;
    try {
        HistoryStore store(ParseHistoryLocation(QString::fromLocal8Bit(argv[1])));
        const ArchiveModel model(7);
        ModelReadSpec spec;
        spec.serial = QString::fromLocal8Bit(argv[2]);
        // Until told to stop; a read never waits for the one that watches.
        for (QDate day(2014, 1, 1); !closed || count == 0; day = day.addDays(1)) {
            spec.start = day;
            const std::int64_t id = store.Keep(ModelRead(model, spec));
            ++count;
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

// The CPU a range read's counter re-check costs: the reader looks for the
// records out of order with the rest after every record it takes, over all
// the records of the read so far. Prints, for ranges of a day, a week, a
// month and a quarter of hours, the CPU of all those looks together.
//   recheck_bench [HOURS...]
#include "archive/record_recheck.h"
#include "bench_support.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QList<int> ranges{24, 168, 744, 2208};
    if (argc > 1) {
        ranges.clear();
        for (int i = 1; i < argc; ++i)
            ranges.append(QString::fromLocal8Bit(argv[i]).toInt());
    }
    for (const int hours : ranges) {
        ReadRecords records;
        QList<bool> confirmed;
        const double before = CpuSeconds();
        int doubted = 0;
        for (int k = 0; k <= hours; ++k) {
            ReadRecord record{QDate(2014, 10, 1).addDays(k / 24), k % 24, true, true, true};
            // Water in every other hour, the clock running in each.
            record.volumeField = QString::asprintf("%8.3f", 1000.0 + (k / 2) * 0.25);
            record.timeField = QString::asprintf("%05d:%02d", 100 + k, 0);
            records.append(record);
            confirmed.append(false);
            doubted += int(RecordsOutOfOrder(records, confirmed, 0).size());
        }
        std::printf("range of %5d hours: re-check CPU %8.1f ms in all (%d doubted)\n", hours,
                    (CpuSeconds() - before) * 1000.0, doubted);
    }
    return 0;
}

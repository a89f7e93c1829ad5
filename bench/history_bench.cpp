// The history's figures, run by hand (bench/run-all starts a PostgreSQL
// server for it):
//   history_bench [--meters N] [--pg URI] [--dir DIR] [--stores both|sqlite|pg] [--keep FILE]
//   history_bench --meter-list HISTORY [--rounds N]
// 1. keeping a month read (32 records, one transaction) on SQLite with
//    synchronous=FULL, and on PostgreSQL;
// 2. a history of N meters (default 1000) with a year of hourly data each
//    (365 day reads of 25 records): the time to fill it, the meter list (the
//    journal's and the command line's), one meter's year to CSV (first and
//    median of several meters), the size on disk.
// --meter-list HISTORY opens a history already filled (an SQLite file or a
// PostgreSQL URI naming its database, upgraded on opening like the program
// does) and lists its meters N times (default 9): the figure alone, so the
// whole process can be timed from outside too.
// PostgreSQL is measured when --pg or QLM_BENCH_PG_URI names a server.
// --keep FILE leaves the SQLite history of the year there (for journal_bench).
#include "export/delimited_text.h"
#include "history/history_csv.h"
#include "history_connection.h"
#include "history_error.h"
#include "history_store.h"
#include "model_reads.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Takes the list by value, so sorting leaves the caller's order alone and ms.first() still gives
// the first round afterwards. An even count yields the upper of the two middle values: 60 times
// give index 30, the 31st smallest; 9 give index 4, the true middle. An empty list gives 0.
double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// FillYear stores meters under these serials and YearToCsv looks them up again, so both must go
// through this function. Meter 0 is 100000, meter 397 is 100397.
QString Serial(int meter)
{
    return QString::number(100000 + meter);
}

KeptRead MonthRead(int round)
{
    // Static, so one model serves every round and is built only on the first call.
    static const ArchiveModel model(3);
    ModelReadPlan plan;
    plan.serial = QStringLiteral("month-bench");
    plan.dayMode = false;
    // Rounds cycle through the months of 2014, and the loop below moves a shorter month on to the
    // next one of 31 days. Round 1 starts at February and ends up at March, the same month as
    // round 2.
    plan.start = QDate(2014, 1, 1).addMonths(round % 12);
    plan.start = QDate(plan.start.year(), plan.start.month(), 1);
    // Several rounds read the same month under the same serial (rounds 0 and 12 both read
    // January), so the reading time, one second later each round, is what tells those reads apart.
    plan.readAt = QDateTime(QDate(2015, 1, 1), QTime(9, 0)).addSecs(round);
    // 32 records: a 31-day month and the next month's first day.
    while (plan.start.daysInMonth() != 31)
        plan.start = plan.start.addMonths(1);
    return ModelRead(model, plan);
}

// Times Keep alone on a single store that stays open for all rounds; opening the store is not in
// the figures.
void KeepMonths(const QString& name, const HistoryLocation& location)
{
    HistoryStore store(location);
    constexpr int Rounds = 60;
    QList<double> ms;
    for (int round = 0; round < Rounds; ++round) {
        // The read is made before the timer starts, so the cost of the model stays out of the
        // time.
        const KeptRead read = MonthRead(round);
        QElapsedTimer timer;
        timer.start();
        store.Keep(read);
        ms.append(timer.nsecsElapsed() / 1e6);
    }
    std::printf("%-10s keep a month read (%lld records, one transaction): median %.1f ms, max %.1f ms over %d reads\n",
                qPrintable(name), static_cast<long long>(MonthRead(0).records.size()), Median(ms),
                *std::max_element(ms.cbegin(), ms.cend()), Rounds);
}

// Fills the history that MeterList and YearToCsv measure afterwards. The time printed covers
// making the reads as well as storing them, so it is not the store's time alone.
void FillYear(HistoryStore& store, int meters)
{
    QElapsedTimer timer;
    timer.start();
    for (int meter = 0; meter < meters; ++meter) {
        // Each meter gets a model with its own number, from 1 up, so the meters do not all share
        // one model.
        const ArchiveModel model(std::uint64_t(meter) + 1);
        QList<KeptRead> reads;
        ModelReadPlan plan;
        plan.serial = Serial(meter);
        // Runs until the date turns to 2015. 2014 is not a leap year, so this gives the 365 reads
        // that the size figures in main count on.
        for (QDate day(2014, 1, 1); day.year() == 2014; day = day.addDays(1)) {
            plan.start = day;
            plan.readAt = QDateTime(day.addDays(1), QTime(6, 0));
            reads.append(ModelRead(model, plan));
        }
        // A meter's whole year is gathered in memory and handed over in one call, unlike
        // KeepMonths, which stores read by read.
        store.KeepAll(reads);
        if ((meter + 1) % 100 == 0) {
            // Progress goes to stderr, so stdout holds the figures alone when it is redirected.
            std::fprintf(stderr, "  %d meters, %.0f s\n", meter + 1, timer.elapsed() / 1000.0);
            std::fflush(stderr);
        }
    }
    std::printf("           filled %d meters x 365 day reads of 25 records in %.0f s\n", meters, timer.elapsed() / 1000.0);
}

// Needs a history already filled by FillYear with the same number of meters, at least one;
// otherwise the serials looked up here would not be there.
void YearToCsv(const QString& name, const HistoryLocation& location, int meters)
{
    HistoryStore store(location);
    const HourPoint from = HourPointOf(QDate(2014, 1, 1), 0);
    const HourPoint to = HourPointOf(QDate(2014, 12, 31), 23);
    QList<double> ms;
    qsizetype rows = 0;
    qsizetype bytes = 0;
    for (int i = 0; i < 9; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Steps of 397 spread the nine lookups over the history instead of taking neighbours: with
        // 1000 meters they are 0, 397, 794, 191, 588, 985, 382, 779 and 176. With few meters some
        // come up again. Finding the meter by its serial is part of the time.
        const std::optional<HistoryMeter> meter = store.MeterBySerial(Serial((i * 397) % meters));
        const HistoryHoursInRange range = store.Hours(meter->id, from, to);
        const QByteArray csv = CsvDocument(HistoryHoursCsvRows(range.hours, range.before));
        ms.append(timer.nsecsElapsed() / 1e6);
        // Rows and bytes are overwritten each time, so the printed counts are those of the last
        // meter, not a sum.
        rows = range.hours.size();
        bytes = csv.size();
    }
    std::printf("%-10s one meter's year to CSV (%lld rows, %lld bytes): first %.1f ms, median %.1f ms over %lld meters\n",
                qPrintable(name), static_cast<long long>(rows), static_cast<long long>(bytes), ms.first(), Median(ms),
                static_cast<long long>(ms.size()));
}

// Opening the store is timed apart from the listing, since it may include an upgrade of the
// history. Rounds must be at least 1, because the first time is printed; main sees to that for
// --rounds.
void MeterList(const QString& name, const HistoryLocation& location, int rounds)
{
    QElapsedTimer opening;
    opening.start();
    HistoryStore store(location);
    const double openMs = opening.nsecsElapsed() / 1e6;
    QList<double> ms;
    qsizetype meters = 0;
    long long reads = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QList<HistoryMeter> list = store.Meters();
        ms.append(timer.nsecsElapsed() / 1e6);
        meters = list.size();
        // Reset each round, so the total printed is that of one listing and not of all rounds
        // together.
        reads = 0;
        for (const HistoryMeter& meter : list)
            reads += meter.reads;
    }
    std::printf("%-10s the meter list (%lld meters, %lld reads): first %.1f ms, median %.1f ms over %d (opening %.1f ms)\n",
                qPrintable(name), static_cast<long long>(meters), reads, ms.first(), Median(ms), rounds, openMs);
}

// Adds the write-ahead log and its shared-memory file to the database file, as recent data may
// still be in the log. QFileInfo gives size 0 for a file that does not exist, so absent ones need
// no check.
double SqliteMegabytes(const QString& file)
{
    qint64 size = 0;
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        size += QFileInfo(file + suffix).size();
    return size / 1048576.0;
}

double PostgresMegabytes(const HistoryLocation& location)
{
    const QString name = UniqueHistoryConnectionName();
    double megabytes = 0;
    {
        // The database and query objects must be gone before removeDatabase, or Qt warns that the
        // connection is still in use; the inner block ends their lives in time. The result stays 0
        // when the query gives no row.
        QSqlDatabase db = OpenHistoryDatabase(location, name, 0);
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("SELECT pg_database_size(current_database())")) && query.next())
            megabytes = query.value(0).toLongLong() / 1048576.0;
    }
    QSqlDatabase::removeDatabase(name);
    return megabytes;
}

// A database of its own on the server, made afresh.
HistoryLocation FreshDatabase(const QString& uri, const QString& database)
{
    const HistoryLocation server = ParseHistoryLocation(uri);
    const QString name = UniqueHistoryConnectionName();
    {
        // Connects to the database the URI itself names, because PostgreSQL cannot drop the
        // database a session is connected to. That one must therefore differ from the database
        // made here.
        QSqlDatabase db = OpenHistoryDatabase(server, name, 0);
        QSqlQuery query(db);
        // FORCE ends sessions still connected to the old database, which would otherwise block the
        // drop. An SQL identifier cannot be a bound value, so the name is put into the text; the
        // callers pass fixed lower-case names.
        query.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
        query.exec(QStringLiteral("CREATE DATABASE %1").arg(database));
    }
    QSqlDatabase::removeDatabase(name);
    HistoryLocation location = server;
    location.database = database;
    location.uri = uri + QStringLiteral(" (database %1)").arg(database);
    return location;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // figures show as they come
    int meters = 1000;
    QString pg = qEnvironmentVariable("QLM_BENCH_PG_URI");
    QString dir;
    QString stores = QStringLiteral("both");
    QString keep;
    QString listOnly;
    int rounds = 9;
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::printf("history_bench [--meters N] [--pg URI] [--dir DIR] [--stores both|sqlite|pg] [--keep FILE]\n"
                    "history_bench --meter-list HISTORY [--rounds N]\n");
        return 0;
    }
    // Options are read as pairs of name and value. A last name without a value is not looked at,
    // which is why --help is checked before this loop.
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--meters"))
            meters = arguments[i + 1].toInt();
        else if (arguments[i] == QLatin1String("--pg"))
            pg = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--dir"))
            dir = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--stores"))
            stores = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--keep"))
            keep = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--meter-list"))
            listOnly = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--rounds"))
            rounds = std::max(1, arguments[i + 1].toInt());
    }
    // Listing returns before the temporary folder is made and fills nothing, so the process costs
    // little beyond opening the history and listing it.
    if (!listOnly.isEmpty()) {
        try {
            const HistoryLocation location = ParseHistoryLocation(listOnly);
            MeterList(location.kind == HistoryLocation::Kind::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"),
                      location, rounds);
        } catch (const HistoryError& error) {
            std::fprintf(stderr, "history_bench: %s\n", qUtf8Printable(error.fullText()));
            return 1;
        }
        return 0;
    }
    // The histories are written here, so --dir also chooses the disk that is measured. The folder
    // and all still in it are deleted when main returns.
    const QTemporaryDir temporary(dir.isEmpty() ? QDir::tempPath() + QStringLiteral("/qlm-history-bench-XXXXXX")
                                                : dir + QStringLiteral("/qlm-history-bench-XXXXXX"));
    const bool onSqlite = stores != QLatin1String("pg");
    // Clearing the URI skips both PostgreSQL parts below, even when the environment names a
    // server.
    if (stores == QLatin1String("sqlite"))
        pg.clear();
    try {
        HistoryLocation sqlite;
        sqlite.file = temporary.filePath(QStringLiteral("month.sqlite"));
        if (onSqlite)
            KeepMonths(QStringLiteral("SQLite"), sqlite);
        if (!pg.isEmpty())
            KeepMonths(QStringLiteral("PostgreSQL"), FreshDatabase(pg, QStringLiteral("qlm_bench_month")));

        // A second file, so the month reads count neither in the meter list nor in the size on
        // disk.
        sqlite.file = temporary.filePath(QStringLiteral("year.sqlite"));
        if (onSqlite) {
            // The store closes at the end of this block, so MeterList and YearToCsv each start
            // with a newly opened one.
            HistoryStore store(sqlite);
            std::printf("SQLite\n");
            FillYear(store, meters);
        }
        if (onSqlite) {
            MeterList(QStringLiteral("SQLite"), sqlite, rounds);
            YearToCsv(QStringLiteral("SQLite"), sqlite, meters);
            // The whole size is shared out over the records, so indexes and other tables count
            // too. 1000 meters make 1000 x 365 x 25 = 9,125,000 records.
            std::printf("SQLite     size on disk: %.0f MB (%.0f bytes a record)\n", SqliteMegabytes(sqlite.file),
                        SqliteMegabytes(sqlite.file) * 1048576.0 / (double(meters) * 365 * 25));
            std::fflush(stdout);
            // Every connection is closed: the file and what its log still holds move whole.
            if (!keep.isEmpty()) {
                // The -shm file is left behind because SQLite rebuilds it from the log.
                for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
                    // QFile::rename does not overwrite, so an earlier kept file has to go first.
                    // An old log is removed even when there is no new one, as it must not lie
                    // beside a database it does not belong to.
                    QFile::remove(keep + suffix);
                    if (QFileInfo::exists(sqlite.file + suffix) && !QFile::rename(sqlite.file + suffix, keep + suffix))
                        std::fprintf(stderr, "history_bench: %s not kept\n", qPrintable(keep + suffix));
                }
            }
        }

        if (!pg.isEmpty()) {
            // Both benchmark databases stay on the server after the run; the next run drops and
            // makes them again.
            const HistoryLocation location = FreshDatabase(pg, QStringLiteral("qlm_bench_year"));
            {
                HistoryStore store(location);
                std::printf("PostgreSQL\n");
                FillYear(store, meters);
            }
            MeterList(QStringLiteral("PostgreSQL"), location, rounds);
            YearToCsv(QStringLiteral("PostgreSQL"), location, meters);
            std::printf("PostgreSQL size on disk: %.0f MB (%.0f bytes a record)\n", PostgresMegabytes(location),
                        PostgresMegabytes(location) * 1048576.0 / (double(meters) * 365 * 25));
        } else {
            std::printf("PostgreSQL not measured: give --pg URI or QLM_BENCH_PG_URI\n");
        }
    } catch (const HistoryError& error) {
        // A history error ends the run with status 1, but the figures printed before it stand.
        std::fprintf(stderr, "history_bench: %s\n", qUtf8Printable(error.fullText()));
        return 1;
    }
    return 0;
}

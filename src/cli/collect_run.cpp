#include "collect_run.h"

#include "cli/batch_summary.h"
#include "cli/cli_text.h"
#include "cli/usage_error.h"
#include "collect/collect_report.h"
#include "collect/collect_schedule.h"
#include "collect/hour_plan.h"
#include "collect_try.h"
#include "fleet_lease.h"
#include "history_store.h"
#include "interrupt_watch.h"
#include "link/endpoint_turns.h"
#include "meter_engine.h"
#include "meter_line.h"
#include "modem_listener.h"
#include "modem_listening.h"
#include "output_file.h"
#include "trace_tag.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>

namespace {

using TryEnd = CollectSchedule::TryEnd;

void Complain(const QString& text)
{
    std::fprintf(stderr, "qlm-stat: %s\n", qUtf8Printable(QString(text).replace(QLatin1Char('\n'), QLatin1String(": "))));
    std::fflush(stderr);
}

QString ErrorText(const QlmError& error)
{
    return OneLine(error.detail().isEmpty() ? error.message() : error.message() + QStringLiteral(": ") + error.detail());
}

// A meter being read: its thread, and the engine in it while it reads.
struct ActiveMeter {
    std::unique_ptr<QThread> thread;
    std::atomic<bool> stop{false};
    QMutex mutex;
    MeterEngine* engine = nullptr; // under mutex
};

class CollectRun : public QObject {
public:
    CollectRun(const CollectCommand& command, Fleet fleet, CollectSettings settings)
        : command_(command), fleet_(std::move(fleet)), settings_(std::move(settings)),
          schedule_(MetersOf(fleet_), RetrySchedule{command.tries, command.retryWaitSeconds, 900}, EndOf(command, settings_.now),
                    std::max(1, command.leaseSeconds / 4)),
          tries_(fleet_.meters.size()), turns_(command.maxConnections)
    {
        renew_.setInterval(std::max(1, command.leaseSeconds / 3) * 1000);
        connect(&renew_, &QTimer::timeout, this, [this] { RenewLeases(); });
        wake_.setSingleShot(true);
        connect(&wake_, &QTimer::timeout, this, [this] { Dispatch(); });
        until_.setSingleShot(true);
        connect(&until_, &QTimer::timeout, this, [this] {
            untilReached_ = true;
            StopAll(false);
        });
    }

    // Shares the fleet with other collectors through leases in `store`
    // (PostgreSQL): every meter filed under its name, a meter read only
    // while this run holds its lease.
    void ShareThrough(HistoryStore& store, const LeaseHolder& holder)
    {
        leases_ = &store;
        settings_.holder = holder;
        for (const FleetMeter& meter : fleet_.meters)
            store.FileFleetMeter(meter.name, meter.serial, meter.group);
        renew_.start();
    }

    // Reads until everything is asked, the end comes or a signal ends it.
    void Exec()
    {
        const QDateTime end = EndOf(command_, settings_.now);
        if (end.isValid())
            until_.start(int(std::min<qint64>(std::max<qint64>(Now().msecsTo(end), 0), INT_MAX)));
        Dispatch();
        if (!active_.empty() || !schedule_.Finished(Now()))
            loop_.exec();
        until_.stop();
        wake_.stop();
        renew_.stop();
    }

    void Interrupt(int number)
    {
        if (signal_ == 0)
            signal_ = number;
        else
            hurried_ = true;
        StopAll(hurried_);
    }

    // The listener the fleet's modem-id lines take their modems from.
    void ListenThrough(ModemListener* listener) { listener_ = listener; }

    int Signal() const { return signal_; }
    bool UntilReached() const { return untilReached_; }
    const CollectSchedule& Schedule() const { return schedule_; }
    // Every try's result, the last last.
    const QList<MeterTryResult>& Tries(int meter) const { return tries_[meter]; }

private:
    static QList<CollectSchedule::Meter> MetersOf(const Fleet& fleet)
    {
        QList<CollectSchedule::Meter> meters;
        for (const FleetMeter& meter : fleet.meters)
            meters.append({meter.port.Text().trimmed(), meter.window});
        return meters;
    }

    static QDateTime EndOf(const CollectCommand& command, const QDateTime& now)
    {
        return command.until ? NextClockTime(now, *command.until) : QDateTime();
    }

    static QDateTime Now() { return QDateTime::currentDateTime(); }

    void Dispatch()
    {
        const QDateTime now = Now();
        while (int(active_.size()) < command_.lines) {
            const std::optional<int> next = schedule_.Next(now);
            if (!next)
                break;
            if (!Leased(*next)) {
                schedule_.Ended(*next, TryEnd::Leased, now);
                continue;
            }
            Start(*next);
        }
        if (active_.empty() && schedule_.Finished(now)) {
            loop_.quit();
            return;
        }
        // A meter waiting for its back-off or its window wakes the run.
        if (const std::optional<QDateTime> wake = schedule_.NextWake(now); wake && int(active_.size()) < command_.lines)
            wake_.start(int(std::clamp<qint64>(now.msecsTo(*wake), 0, 24 * 3600 * 1000)));
    }

    void Start(int index)
    {
        auto active = std::make_unique<ActiveMeter>();
        ActiveMeter* its = active.get();
        const FleetMeter meter = fleet_.meters[index];
        active->thread.reset(QThread::create([this, its, meter, index] {
            SetTraceTag(meter.name);
            MeterTryResult result;
            result.serial = meter.serial;
            // Lines naming one tcp:// endpoint take turns on it: most
            // converters take one client and close any other. The turn is
            // given back once the engine has closed the connection.
            EndpointTurn turn(turns_);
            if (!turn.Take(meter.port)) {
                result.stopped = true;
            } else {
                MeterEngine engine;
                {
                    QMutexLocker lock(&its->mutex);
                    its->engine = &engine;
                }
                result = TryMeter(engine, meter, settings_, its->stop);
                engine.HangUp();
                {
                    QMutexLocker lock(&its->mutex);
                    its->engine = nullptr;
                }
            }
            turn.Give();
            QMetaObject::invokeMethod(this, [this, index, result] { Ended(index, result); }, Qt::QueuedConnection);
        }));
        active_[index] = std::move(active);
        its->thread->start();
    }

    // Takes the meter's lease; false when another collector holds it.
    bool Leased(int index)
    {
        if (!leases_)
            return true;
        const QString& name = fleet_.meters[index].name;
        try {
            return !leases_->TakeLeases(*settings_.holder, {name}, 1, command_.leaseSeconds * 1000LL).isEmpty();
        } catch (const QlmError& error) {
            Complain(ErrorText(error));
            return false;
        }
    }

    // Renews the leases of the meters being read; one another collector
    // took meanwhile is read no further here.
    void RenewLeases()
    {
        if (!leases_ || active_.empty())
            return;
        QStringList names;
        for (const auto& [index, active] : active_)
            names.append(fleet_.meters[index].name);
        QStringList renewed;
        try {
            renewed = leases_->RenewLeases(*settings_.holder, names, command_.leaseSeconds * 1000LL);
        } catch (const QlmError& error) {
            Complain(ErrorText(error));
            return;
        }
        for (auto& [index, active] : active_) {
            if (!renewed.contains(fleet_.meters[index].name))
                StopOne(*active, false);
        }
    }

    void Ended(int index, const MeterTryResult& result)
    {
        const auto found = active_.find(index);
        if (found != active_.end()) {
            found->second->thread->wait();
            active_.erase(found);
        }
        if (leases_) {
            try {
                leases_->ReturnLeases(*settings_.holder, {fleet_.meters[index].name});
            } catch (const QlmError& error) {
                Complain(ErrorText(error)); // it expires all the same
            }
        }
        tries_[index].append(result);
        // A try cut short is not tried again in this run.
        schedule_.Ended(index, result.stopped ? TryEnd::Read : result.end, Now());
        const FleetMeter& meter = fleet_.meters[index];
        QString said = result.stopped ? OutcomeText(CollectOutcome::Stopped)
                     : result.end == TryEnd::Read ? CliText("progress", "read")
                                                  : OutcomeText(result.end == TryEnd::Silent        ? CollectOutcome::Silent
                                                                : result.end == TryEnd::LineLost    ? CollectOutcome::LineLost
                                                                                                    : CollectOutcome::WrongSerial);
        if (!result.note.isEmpty())
            said += QStringLiteral(" (%1)").arg(result.note);
        if (!command_.quiet)
            Complain(CliText("progress", "%1: %2, %3 records asked, try %4").arg(meter.name, said).arg(result.recordsAsked).arg(schedule_.Tries(index)));
        if (!result.notKept.isEmpty())
            Complain(NotKeptMessage(result.notKept));
        Dispatch();
    }

    // Every read under way ends after its record (at once when `hurry`),
    // and no meter is started any more.
    void StopAll(bool hurry)
    {
        schedule_.Stop();
        wake_.stop();
        turns_.Cancel();
        if (listener_)
            listener_->StopWaiting(); // a line waiting for its modem to call ends its wait
        for (auto& [index, active] : active_)
            StopOne(*active, hurry);
        if (active_.empty())
            loop_.quit();
    }

    static void StopOne(ActiveMeter& active, bool hurry)
    {
        active.stop = true;
        QMutexLocker lock(&active.mutex);
        if (MeterEngine* engine = active.engine) {
            QMetaObject::invokeMethod(engine, [engine, hurry] {
                if (hurry)
                    engine->Line().SetClosing(true);
                else
                    engine->Stop();
            }, Qt::QueuedConnection);
        }
    }

    const CollectCommand& command_;
    Fleet fleet_;
    CollectSettings settings_;
    CollectSchedule schedule_;
    QList<QList<MeterTryResult>> tries_;
    std::map<int, std::unique_ptr<ActiveMeter>> active_;
    EndpointTurns turns_;
    QEventLoop loop_;
    QTimer wake_;
    QTimer until_;
    QTimer renew_;
    HistoryStore* leases_ = nullptr; // PostgreSQL: the main thread's store, for the leases
    ModemListener* listener_ = nullptr;
    int signal_ = 0;
    bool hurried_ = false;
    bool untilReached_ = false;
};

// The report's figures of one meter from the history after the run.
MeterReport ReportOf(HistoryStore* store, const FleetMeter& meter, const CollectRun& run, int index,
                     const CollectSettings& settings, QString& failure)
{
    MeterReport report;
    report.name = meter.name;
    report.group = meter.group;
    report.serial = meter.serial;
    const QList<MeterTryResult>& tries = run.Tries(index);
    for (const MeterTryResult& one : tries) {
        report.asked += one.recordsAsked;
        if (report.serial.isEmpty())
            report.serial = one.serial;
    }
    report.tries = run.Schedule().Tries(index);

    const HourPoint present = PresentHour(settings.now);
    const HourPoint archiveFirst = ArchiveFirstHour(settings.now);
    std::optional<HourPoint> newest;
    bool anyDirection = false;
    try {
        for (const bool reverse : {false, true}) {
            if ((reverse && !meter.reverse) || (!reverse && !meter.forward))
                continue;
            const QList<HourPoint> held =
                store ? HeldHours(*store, report.serial, reverse, archiveFirst, present) : QList<HourPoint>();
            // The hours looked at: as the run's first try planned them from
            // what the history held before it; for a meter never tried, as
            // a try would plan them now.
            std::optional<HourPoint> lookedFrom;
            for (const MeterTryResult& one : tries) {
                if ((lookedFrom = one.lookedFrom[reverse ? 1 : 0]))
                    break;
            }
            HourPlanInput input;
            input.since = settings.since;
            input.now = settings.now;
            if (!held.isEmpty())
                input.newestHeld = *std::max_element(held.cbegin(), held.cend());
            const HourPoint from = lookedFrom.value_or(PlanHours(input).from);
            const HourPoint weekFrom = std::max(present - 7 * 24 + 1, archiveFirst);
            const int missing = MissingHourCount(held, from, present);
            report.missing += missing;
            report.held += int(present - from + 1) - missing;
            report.missingLastWeek += MissingHourCount(held, weekFrom, present);
            const std::optional<HourPoint> last =
                held.isEmpty() ? std::nullopt : std::optional<HourPoint>(*std::max_element(held.cbegin(), held.cend()));
            newest = !anyDirection ? last : (newest && last ? std::optional<HourPoint>(std::min(*newest, *last)) : std::nullopt);
            anyDirection = true;
        }
        report.newestHeld = newest;
        if (store && !report.serial.isEmpty()) {
            if (const std::optional<HistoryMeter> known = store->MeterBySerial(report.serial))
                report.flags = FlagsOf(store->Hours(known->id, std::max(present - 8 * 24, archiveFirst), present).hours);
        }
    } catch (const QlmError& error) {
        failure = ErrorText(error);
    }

    if (tries.isEmpty()) {
        report.outcome = run.Schedule().NeverInWindow(index, QDateTime::currentDateTime()) ? CollectOutcome::OutsideWindow
                                                                                           : CollectOutcome::Stopped;
        return report;
    }
    const MeterTryResult& last = tries.last();
    if (last.stopped)
        report.outcome = CollectOutcome::Stopped;
    else if (last.end == TryEnd::Silent)
        report.outcome = CollectOutcome::Silent;
    else if (last.end == TryEnd::LineLost)
        report.outcome = CollectOutcome::LineLost;
    else if (last.end == TryEnd::WrongSerial)
        report.outcome = CollectOutcome::WrongSerial;
    else
        report.outcome = report.missing == 0 ? CollectOutcome::Complete : CollectOutcome::Partial;
    report.note = last.note;
    return report;
}

// Writes a file of the run; false, having said why, when it cannot.
bool Written(const QString& path, const QByteArray& bytes)
{
    try {
        WriteOutputFile(path, bytes);
        return true;
    } catch (const QlmError& error) {
        Complain(ErrorText(error));
        return false;
    }
}

constexpr int kLineFailedExitCode = 3;

// The listener the fleet's modems that call in need: the identifiers it
// waits for are the fleet's modem-id ports, and any other is turned away.
// Raises UsageError for a modem-id port without --listen, and for --listen
// with none to wait for.
std::optional<ListenOptions> ListenerForFleet(const CollectCommand& command, const Fleet& fleet)
{
    QStringList ids;
    for (const FleetMeter& meter : fleet.meters) {
        if (meter.port.kind != LineAddress::Kind::ModemId)
            continue;
        if (!command.listen)
            throw UsageError(CliText("usage", "meter \"%1\": port modem-id:%2 needs --listen [ADDRESS:]PORT")
                                 .arg(meter.name, meter.port.modemId));
        if (!ids.contains(meter.port.modemId))
            ids.append(meter.port.modemId);
    }
    if (command.listen && ids.isEmpty())
        throw UsageError(CliText("usage", "--listen needs a meter whose port is modem-id:ID to wait for"));
    std::optional<ListenOptions> listen = command.listen;
    if (listen)
        listen->expectedIds = ids;
    return listen;
}

} // namespace

int RunCollectCommand(const CollectCommand& command)
{
    CollectSettings settings;
    std::optional<ListenOptions> listen;
    settings.now = QDateTime::currentDateTime();
    settings.since = command.since;
    settings.connectTimeoutMs = command.connectTimeoutMs;
    Fleet fleet;
    try {
        // All before any line is touched: nothing is read in vain.
        fleet = ReadFleetFile(command.fleetFile);
        settings.history = command.database.isEmpty() ? DefaultHistoryLocation() : ParseDatabaseOption(command.database);
        if (command.since && *command.since > settings.now.date())
            throw UsageError(CliText("usage", "--since %1: the day is still to come").arg(command.since->toString(Qt::ISODate)));
        listen = ListenerForFleet(command, fleet);
    } catch (const QlmError& error) {
        Complain(ErrorText(error));
        return UsageExitCode;
    }
    // Two collectors on one SQLite history would read the same meters: the
    // second is refused at once, naming the first.
    std::unique_ptr<CollectorLock> lock;
    try {
        if (settings.history.kind == HistoryLocation::Kind::SQLite)
            QDir().mkpath(QFileInfo(settings.history.file).absolutePath());
        lock = std::make_unique<CollectorLock>(settings.history);
    } catch (const QlmError& error) {
        Complain(ErrorText(error));
        return UsageExitCode;
    }

    // A new history is made here, before any meter's thread opens it: two
    // threads that each found none would make it at once, and one of them
    // would take the other's half-made file for something else. One that
    // cannot be opened is said by every meter's try, as before.
    try {
        HistoryStore made(settings.history, HistoryStore::Options{settings.timeoutSeconds * 1000});
    } catch (const QlmError&) {
    }

    RunReport report;
    report.started = settings.now;
    report.presentHour = PresentHour(settings.now);
    CollectRun run(command, fleet, settings);
    // On PostgreSQL several collectors share the fleet through leases.
    std::unique_ptr<HistoryStore> leases;
    if (settings.history.kind == HistoryLocation::Kind::PostgreSQL) {
        try {
            leases = std::make_unique<HistoryStore>(settings.history, HistoryStore::Options{settings.timeoutSeconds * 1000});
            run.ShareThrough(*leases, LeaseHolder::ThisProcess());
        } catch (const QlmError& error) {
            Complain(ErrorText(error));
            return UsageExitCode;
        }
    }
    // The listener faces the network: it starts only once everything else
    // is ready to read.
    std::unique_ptr<ModemListener> listener;
    try {
        listener = StartListening(listen, [](const QString& text) { Complain(QStringLiteral("listen: ") + text); });
    } catch (const QlmError& error) {
        Complain(ErrorText(error));
        return kLineFailedExitCode;
    }
    run.ListenThrough(listener.get());
    InterruptWatch interrupt([&run](int number) { run.Interrupt(number); });
    run.Exec();
    report.ended = QDateTime::currentDateTime();

    std::unique_ptr<HistoryStore> store;
    QString failure;
    try {
        store = std::make_unique<HistoryStore>(settings.history, HistoryStore::Options{settings.timeoutSeconds * 1000});
    } catch (const QlmError& error) {
        failure = ErrorText(error);
    }
    bool notKept = !failure.isEmpty();
    bool lineFailed = false;
    bool allRead = true;
    for (int i = 0; i < int(fleet.meters.size()); ++i) {
        MeterReport meter = ReportOf(store.get(), fleet.meters[i], run, i, settings, failure);
        for (const MeterTryResult& one : run.Tries(i))
            notKept = notKept || !one.notKept.isEmpty();
        lineFailed = lineFailed || meter.outcome == CollectOutcome::LineLost;
        allRead = allRead && (meter.outcome == CollectOutcome::Complete || meter.outcome == CollectOutcome::OutsideWindow);
        report.meters.append(meter);
    }
    if (!failure.isEmpty())
        Complain(failure);
    report.succeeded = run.Signal() == 0 && !run.UntilReached() && !notKept;

    const QByteArray text = ReportText(report).toUtf8();
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
    std::fflush(stdout);
    bool fileFailed = false;
    if (!command.reportFile.isEmpty())
        fileFailed = !Written(command.reportFile, ReportCsv(report)) || fileFailed;
    if (!command.metricsFile.isEmpty()) {
        std::optional<qint64> lastSuccess;
        if (report.succeeded) {
            lastSuccess = report.ended.toSecsSinceEpoch();
        } else if (QFile before(command.metricsFile); before.open(QIODevice::ReadOnly)) {
            lastSuccess = LastSuccessOf(before.readAll());
        }
        fileFailed = !Written(command.metricsFile, MetricsText(report, lastSuccess)) || fileFailed;
    }
    return ExitCodeOf(run.Signal(), lineFailed, fileFailed, notKept, allRead);
}

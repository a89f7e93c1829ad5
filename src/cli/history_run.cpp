/*
 * Picks the history database, renders either its meters or one meter's hours as CSV in memory,
 * then writes that to stdout or a file. Usage and history errors are caught in separate stages and
 * become exit codes. Nothing is written until the whole document is built, so a failed query
 * leaves no partial output.
 */
#include "history_run.h"

#include "cli/history_command.h"
#include "cli/read_command.h"
#include "export/delimited_text.h"
#include "history/history_csv.h"
#include "history_error.h"
#include "history_location.h"
#include "history_store.h"
#include "output_clash.h"
#include "save_file.h"

#include <cstdio>
#include <limits>

namespace {

constexpr int NotFoundExitCode = 1;

void Complain(const QString& text)
{
    // The replacement works on a copy and keeps a two-line error on one line: "A\nB" prints as
    // "qlm-stat: A: B".
    std::fprintf(stderr, "qlm-stat: %s\n", qUtf8Printable(QString(text).replace(QLatin1Char('\n'), QLatin1String(": "))));
    std::fflush(stderr);
}

// The rows asked for: the meter's hours, or the meters.
QList<QStringList> RowsOf(HistoryStore& store, const HistoryCommand& command, bool& found)
{
    // Tells an unknown serial apart from a known meter with no hours in range, as both give no
    // meter rows.
    found = true;
    if (command.serial.isEmpty())
        return HistoryMetersCsvRows(store.Meters());
    const std::optional<HistoryMeter> meter = store.MeterBySerial(command.serial);
    if (!meter) {
        found = false;
        return {};
    }
    // An omitted bound leaves its side of the range open.
    const HistoryHoursInRange range =
        store.Hours(meter->id, command.from.value_or(0), command.to.value_or(std::numeric_limits<HourPoint>::max()));
    return HistoryHoursCsvRows(range.hours, range.before);
}

} // namespace

int RunHistoryCommand(const HistoryCommand& command)
{
    HistoryLocation location;
    try {
        location = command.database.isEmpty() ? DefaultHistoryLocation() : ParseDatabaseOption(command.database);
        // Checked before the store is opened, so a clashing --csv path is refused as a usage
        // error.
        if (!command.csvFile.isEmpty() && location.kind == HistoryLocation::Kind::SQLite) {
            const QString clash = OutputClash({{QStringLiteral("--csv"), command.csvFile}}, HistoryFilesOf(location.file));
            if (!clash.isEmpty())
                throw UsageError(clash);
        }
    } catch (const UsageError& error) {
        Complain(error.message());
        return UsageExitCode;
    }

    QByteArray csv;
    try {
        // Seconds become milliseconds: 5 gives 5000.
        HistoryStore store(location, HistoryStore::Options{command.dbTimeoutSeconds * 1000});
        bool found = true;
        const QList<QStringList> rows = RowsOf(store, command, found);
        if (!found) {
            Complain(QStringLiteral("в журнале чтений нет счётчика %1").arg(command.serial));
            return NotFoundExitCode;
        }
        // Must branch on the serial as RowsOf does, so the kinds match the rows' columns.
        const QList<CsvKind> kinds = command.serial.isEmpty() ? HistoryMetersCsvKinds() : HistoryHoursCsvKinds();
        csv = CsvDocument(rows, command.csvDialect, kinds);
    } catch (const HistoryError& error) {
        Complain(error.fullText());
        return HistoryUnavailableExitCode;
    }

    if (command.csvFile.isEmpty()) {
        std::fwrite(csv.constData(), 1, std::size_t(csv.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : NotFoundExitCode;
    }
    try {
        SaveFileAtomically(command.csvFile, csv);
    } catch (const QlmError& error) {
        Complain(error.fullText());
        return NotFoundExitCode;
    }
    return 0;
}

#pragma once

#include "cli/usage_error.h"
#include "export/csv_dialect.h"
#include "history/history_timeout.h"
#include "link/line_address.h"
#include "link/listen_options.h"
#include "link/link_choice.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The start of a read: a day from an hour (25 hourly records) or a month
// from a day (a record a day).
struct ReadPeriod {
    bool dayMode = true;
    QDate start;
    int hour = 0;
};

// How a batch writes each meter's table.
enum class TableFormat { Csv, Xlsx };

inline constexpr int DefaultConnectTimeoutMs = 10'000;

// How much progress goes to standard error (--quiet, --verbose). Errors
// always do; a terminal always gets its line drawn in place unless quiet.
enum class Verbosity {
    Quiet,   // errors alone
    Normal,  // not on a terminal: a line a meter as it ends
    Verbose, // not on a terminal: a line a record too
};

struct ReadCommand {
    enum class Command { Read, Batch };
    Command command = Command::Read;
    bool help = false;

    LineAddress port;         // the first of `ports`
    QList<LineAddress> ports; // a batch reads each line at once; a read has one
    ReadPeriod period;
    int address = 1;
    LinkChoice link;
    bool reverse = false;
    // The reply wait raised for a slow line (--wait-ms); -1: the user's setting.
    int waitMs = -1;
    // Every record's volume and operating time asked twice (--verify).
    bool verify = false;
    // How often a read dials again when its call drops (--redial); -1: the
    // user's setting.
    int redials = -1;
    // How long a connection to a tcp:// line may take (--connect-timeout), ms.
    int connectTimeoutMs = DefaultConnectTimeoutMs;
    // Connections at once to one endpoint of the batch's lines (--max-connections).
    int maxConnections = 1;

    // The program listens for modems that call in (--listen, --id-pattern,
    // --heartbeat-hex, --wait-for, --register-timeout, --max-peers); the
    // modem-id ports are the identifiers it waits for.
    std::optional<ListenOptions> listen;
    // The serial number the meter must answer before its read is kept
    // (--serial); empty: any.
    QString serial;

    Verbosity verbosity = Verbosity::Normal;

    // Every read is kept in the history: the user's own file, or --database
    // (a PostgreSQL URI or an SQLite file, checked when the command runs).
    bool noHistory = false;
    QString database;
    // How long a statement of the history may wait (--db-timeout), seconds.
    int dbTimeoutSeconds = DefaultHistoryTimeoutSeconds;

    // read
    QString csvFile; // empty: standard output
    QString pdfFile;
    QString xlsxFile;

    // batch
    QString outDir;
    QList<int> addresses;   // the bus, when no phone book is read
    bool phoneBook = false;
    QString phoneBookFile;  // empty: the program's own phone book
    bool resume = false;
    TableFormat format = TableFormat::Csv;

    // How the tables' CSV is written (--csv-dialect); a batch's summary is
    // RFC 4180 whatever it is, since --resume reads it back.
    CsvDialect csvDialect = CsvDialect::Rfc4180;
};

// The arguments after the program's name, "read" or "batch" first. Raises
// UsageError for an unknown or repeated option, a missing or bad value,
// options that exclude each other and a missing required option; with
// --help anywhere only the command is checked.
ReadCommand ParseReadCommand(const QStringList& arguments);

// "2014-10-14" or "2014-10-14T05" for --day; "2014-10" or "2014-10-10" for
// --month. Raises UsageError naming the option and its value.
ReadPeriod ParseDayPeriod(const QString& value);
ReadPeriod ParseMonthPeriod(const QString& value);

// The milliseconds of --wait-ms: a whole number from 1 to a minute. Raises
// UsageError naming the option and its value.
int ParseWaitMs(const QString& value);

// The milliseconds of --connect-timeout: a duration (cli/duration_option.h)
// from 100 ms to 10 min. Raises UsageError naming the option and its value.
int ParseConnectTimeoutMs(const QString& value);

// The number of --max-connections: a whole number from 1 to 16. Raises
// UsageError naming the option and its value.
int ParseMaxConnections(const QString& value);

// The number of --redial: a whole number from 0 to 9. Raises UsageError
// naming the option and its value.
int ParseRedials(const QString& value);

// The options of a listener for modems that call in, each as its option
// names it. Raise UsageError naming the option and its value.
ListenOptions ParseListenOption(const QString& value);
QRegularExpression ParseIdPattern(const QString& value);
QByteArray ParseHeartbeatHex(const QString& value);
int ParseDurationOption(const QString& option, const QString& value);
int ParseMaxPeers(const QString& value);

// The options of the listener (--listen and those beside it), as read,
// batch and collect take them.
const QStringList& ListenOptionNames();
// Takes `option` (one of ListenOptionNames) with its value into `listen`.
// Raises UsageError naming the option and its value.
void TakeListenOption(const QString& option, const QString& value, ListenOptions& listen);
// The listener the options `seen` on the command line ask for: none without
// --listen. Raises UsageError for an option beside it given without it.
std::optional<ListenOptions> ListenerOf(const ListenOptions& listen, const QStringList& seen);

// The dialect of --csv-dialect: "rfc4180" or "ru". Raises UsageError
// naming the option and its value.
CsvDialect ParseCsvDialectOption(const QString& value);

// The link of --link: "direct", "gprs" or a text that can be dialled (a
// telephone number, optionally with a note after it).
LinkChoice ParseLinkOption(const QString& value);

// The help of read and batch: `qlm-stat read --help`, and `qlm-stat --help`
// after the window's options.
QString ReadCommandHelp();

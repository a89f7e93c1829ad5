#pragma once

#include "cli/batch_summary.h"
#include "cli/read_command.h"
#include "meter_engine.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// One read as the command line asks for it.
struct MeterReadRequest {
    LineAddress port;
    LinkChoice link; // a link mode, or the number to dial with its note
    int address = 1;
    bool reverse = false;
    ReadPeriod period;
    // A meter that does not give its serial number (or a modem that does not
    // connect) is given up after its first record, as a technician would
    // press "Стоп", instead of asking every record of it in vain.
    bool stopWhenSilent = false;
    // The reply wait raised for a slow line, in milliseconds; -1: the user's setting.
    int waitMs = -1;
    // Every record's volume and operating time asked twice.
    bool verify = false;
    // How often a dropped call is dialled again; -1: the user's setting.
    int redials = -1;
    // How long a line that connects (TCP) may take to; -1: the line's default.
    int connectTimeoutMs = -1;
    // The serial number the meter must answer (as SerialShown gives it);
    // empty: any.
    QString serial;
};

struct MeterReadResult {
    MeterOutcome outcome;    // everything but the target and the file
    bool lineFailed = false; // the line could not be opened or was lost
    bool hasTable = false;   // the read reached its records: the table is worth keeping
    bool otherMeter = false; // the meter answered another serial number than the one named
    MeterReadRequest request;
    ArchiveReadResult read;  // the read itself: what the files and the history take
};

// The command line's reads on one line, through the meter engine: no
// window, no widget. Errors the user is to read go to `showError` as they
// come (the message, and the system's reason on a second line).
class LineReader : public QObject {
    Q_OBJECT
public:
    explicit LineReader(std::function<void(const QString&)> showError, int tickMs = 6);
    ~LineReader() override;

    MeterEngine& Engine() { return *engine_; }

    MeterReadResult Read(const MeterReadRequest& request);
    // Hangs up as Disconnect does, when the line is open.
    void HangUp();

    // Ctrl+C (or SIGTERM, SIGHUP: the signal's number): the read under way
    // ends after its current record, as "Стоп" ends it; a modem dial ends at
    // once; a read that is still connecting ends after its first record. A
    // further signal ends every wait of the line at once; the first's number stays.
    void Interrupt(int number);
    bool Interrupted() const { return signal_ != 0; }
    // The signal that interrupted the run; 0 when none did.
    int Signal() const { return signal_; }

    // "Now", for the read that ends at the present; tests set it.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
    // Told when a read positions a record: its number from 0, the records
    // the read is to read, and the record's hour label.
    std::function<void(int record, int asked, const QString& label)> OnRecord;
    // Told what the user may read but is no error (a call dialled again);
    // unset, it goes to `showError`.
    std::function<void(const QString&)> OnNotice;

private:
    void OnRecordPlaced(int record, int hourIndex);
    void StopRead();
    MeterOutcome OutcomeOf(const ArchiveReadResult& read, bool lineLost) const;

    std::unique_ptr<MeterEngine> engine_;
    std::function<void(const QString&)> showError_;
    bool reading_ = false;
    bool stopWhenSilent_ = false;
    bool meterSilent_ = false;
    bool stopPressed_ = false;
    QString wantedSerial_;
    QString otherSerial_; // the serial number answered instead of the one named
    int signal_ = 0;
    int asked_ = 0;
};

// The read's table with its totals row: a read a lost line cut short ends
// as "Стоп" would have ended it at the record under way.
void FinishCutTable(ArchiveRead& read);

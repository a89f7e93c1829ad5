#pragma once

#include "cli/batch_summary.h"
#include "cli/read_command.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QPushButton;
class TForm1;

// One read as the command line asks for it.
struct MeterReadRequest {
    QString port;
    QString link = DirectLinkText; // the link box's text
    int address = 1;
    bool reverse = false;
    ReadPeriod period;
    // A meter that does not give its serial number (or a modem that does not
    // connect) is given up after its first record, as a technician would
    // press "Стоп", instead of asking every record of it in vain.
    bool stopWhenSilent = false;
    // The reply wait raised for a slow line, in milliseconds; -1: the user's setting.
    int waitMs = -1;
};

struct MeterReadResult {
    MeterOutcome outcome;   // everything but the target and the file
    bool lineFailed = false; // the line could not be opened or was lost
    bool hasTable = false;   // the meter answered a record: the table is worth keeping
};

// The window, never shown, driven as a user drives it: the port, the link
// and the address typed into their boxes, the direction chosen, the start
// picked from the calendar and the hour spinner, a click on a read button,
// "Стоп" clicked for Ctrl+C, Disconnect clicked to hang up. Every flow is
// the window's own; its error messages go to `showError`.
class HeadlessWindow : public QObject {
    Q_OBJECT
public:
    explicit HeadlessWindow(std::function<void(const QString&)> showError, int tickMs = 6);
    ~HeadlessWindow() override;

    TForm1& Form() { return *form_; }

    MeterReadResult Read(const MeterReadRequest& request);
    // Hangs up as Disconnect does, when the line is open.
    void HangUp();

    // Ctrl+C (or SIGTERM, SIGHUP: the signal's number): the read under way ends after
    // its current record, as "Стоп" ends it; a modem dial ends at once, as
    // Disconnect ends it; a read that is still connecting ends after its
    // first record.
    void Interrupt(int number);
    bool Interrupted() const { return signal_ != 0; }
    // The signal that interrupted the run; 0 when none did.
    int Signal() const { return signal_; }

    // Told when a read starts positioning a record: its number from 0, the
    // records the read is to read, and the record's hour label.
    std::function<void(int record, int asked, const QString& label)> OnRecord;

private:
    void ChooseStart(const ReadPeriod& period);
    void OnTick();
    bool MeterSilent() const;
    void PressStop();
    void EndDial();
    // A read that a lost line cut short ends as "Стоп" would have ended it
    // at the record under way: with the totals of what was read.
    void FinishCutTable();
    MeterOutcome OutcomeOfRead(bool lineLost) const;

    std::unique_ptr<TForm1> form_;
    std::function<void(const QString&)> showError_;
    QStringList errors_;        // of the read under way
    QPointer<QPushButton> readButton_;
    bool stopWhenSilent_ = false;
    bool stopPressed_ = false;
    bool dialEnded_ = false;
    int signal_ = 0;
    qsizetype recordsSeen_ = 0;
    int asked_ = 0;
};

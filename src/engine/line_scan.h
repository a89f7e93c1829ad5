#pragma once

#include "meter_engine.h"
#include "read_failure.h"

#include <QList>
#include <QObject>
#include <QString>

// A meter that answered a scan of the line.
struct ScannedMeter {
    int address = 0;
    QString serialField;                        // its serial number's field as answered
    QString serialText;                         // as the serial number box shows it
    QString diameterText = QStringLiteral(" "); // as the diameter box shows it; " " when it gave none
};

struct LineScanResult {
    ReadFailure failure = ReadFailure::None; // the link's or the line's; None when every address was asked
    QString message;
    QString detail;
    QList<ScannedMeter> meters; // in the order of their addresses
    int lastAsked = 0;          // the last address asked (all from 1 up to it were)
    bool stopped = false;       // Stop ended it (or cancelled its dial)

    // The failure's text on its first line, the system's reason on a second.
    QString FailureText() const;
};

// Finds the meters on a line: every address from 1 to 31 is asked for its
// serial number once, one after another, each waiting only as long as the
// line is known to take (its link's own wait, raised by what the scan learns
// from the answers), so a silent direct line is done in seconds. Every
// answer carries the number of the meter that gives it, so the line is not
// emptied between addresses: an answer that comes late, while a later
// address is asked, is the meter's it names. The meters that answered are
// then asked their diameter, as an identification asks it.
class LineScan : public QObject {
    Q_OBJECT
public:
    static constexpr int FirstAddress = 1;
    static constexpr int LastAddress = 31;

    explicit LineScan(MeterEngine& engine, QObject* parent = nullptr);

    // Brings the link up as MeterEngine::OpenLink does (reach.meter is not
    // used) and scans. Never raises: a failure is in the result, with the
    // meters found before it.
    LineScanResult Run(const MeterReach& reach);
    // The scan ends at once: the wait under way, or the dial, ends; the
    // meters found so far are its result, without the diameters not yet asked.
    void Stop();
    bool Stopped() const { return stopped_; }

signals:
    // An address's request is about to be written.
    void Asking(int address);
    // A meter gave its serial number (the text the serial number box shows).
    void MeterFound(int address, const QString& serialText);
    void DiameterFound(int address, const QString& diameterText);

private:
    void AskEveryAddress(LineScanResult& result, bool sameSession);
    void AskDiameters(LineScanResult& result);

    MeterEngine& engine_;
    bool throughModem_ = false;
    bool stopped_ = false;
};

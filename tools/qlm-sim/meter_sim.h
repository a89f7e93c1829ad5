#pragma once

#include "archive_model.h"
#include "gsm_modem.h"
#include "request_parser.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <random>
#include <vector>

class QSocketNotifier;

// The readings the meter gives besides its archive; each is sent as a
// right-aligned decimal number with "." in 8 characters (the operating time
// as hours, "." and two minute digits, as the meter shows it).
struct MeterValues {
    double serialNumber = 12345;   // "N", 1 decimal
    double diameter = 50;          // "7", 1 decimal
    double archiveState = 0;       // any archive request, 1 decimal
    double reverseVolume = 12.345; // "0", 3 decimals
    double forwardVolume = 4321.5; // "1", 3 decimals
    int operatingMinutes = 7425;   // "3", hours.minutes "  123.45"
    double flowRate = 1.234;       // "4", 3 decimals
    double flowPercent = 12.5;     // "6", 2 decimals
};

// A simulated meter (and, when asked, a GSM modem in front of it) on the
// master side of a pseudo-terminal pair; a program opens PortPath() as its
// serial port. It serves from the thread that made it, through the event
// loop: in a window test it answers while the window waits, within the same
// pass of the loop, with no threads and no sleeps.
//
// Answers: the meter's own address byte (the address, not the request's
// address byte), the 8 characters of the field, CR LF. Requests for another
// address get nothing. An archive request (0xF5 and four digits) selects the
// record that the next "Q"/"q"/"T"/"t" answers from and is answered with the
// archive state.
class MeterSim : public QObject {
    Q_OBJECT
public:
    // Opens the pseudo-terminal pair; raises std::runtime_error when the
    // system gives none.
    explicit MeterSim(int address = 1, std::uint64_t seed = 1, QObject* parent = nullptr);
    ~MeterSim() override;

    // The slave's device path, for the program's port box.
    QString PortPath() const { return portPath_; }
    // A symbolic link to the port, removed again with the simulator.
    bool MakeLink(const QString& path, QString* error = nullptr);

    int Address() const { return address_; }
    void SetAddress(int address) { address_ = address; }
    const ArchiveModel& Model() const { return model_; }
    // Water flows forward in every hour of the archive.
    // Water in every hour, for every meter on the line and behind every number.
    void SetConstantFlow(bool on);
    MeterValues& Values() { return values_; }
    // The current readings move as on a meter with water running: the
    // forward volume grows at the flow rate and the operating time runs,
    // on the simulator's clock, from the moment this is switched on.
    void SetLiveReadings(bool on);

    // A bus: meters at these addresses share the line, each with its own
    // archive seeded by its address and its own serial number
    // (BusSerialNumber), `seedOffset` + address. Replaces the single meter.
    void SetBus(const QList<int>& addresses, int seedOffset = 0);
    // Behind the modem: one such bus behind each of these numbers; the bus
    // behind the i-th number (from 0) is seeded 100 * i + address. A dial of
    // any other number gets "NO CARRIER". Without numbers every dial reaches
    // the meters on the line.
    void SetNumbers(const QList<int>& addresses, const QStringList& numbers);
    static double BusSerialNumber(int seed) { return 20000 + seed; }
    // The archive of the meter at `address` on the line now; nullptr when
    // there is none.
    const ArchiveModel* ModelAt(int address) const;
    // The number the modem was last connected to.
    QString DialledNumber() const { return dialledNumber_; }

    // The field the meter sends for a request (the bytes after the address
    // byte: "\xFA" "N", "\xF5" "7008", ...) before any fault or override; an
    // empty array for a request it does not answer.
    QByteArray NormalField(const QByteArray& command) const;
    // Sends `field` (any length, any bytes) instead of the normal field
    // whenever the request `command` comes; the faults still apply.
    void OverrideField(const QByteArray& command, const QByteArray& field);
    // The same for a value request: 0xFA and `argument`.
    void OverrideField(char argument, const QByteArray& field);
    void ClearOverrides() { overrides_.clear(); }

    // The GSM modem: off by default (a direct line). It starts in command
    // mode; `delayMs` -1 makes a dial never connect. It hangs up when the
    // program closes or opens the port (DTR drops).
    void SetModem(bool on);
    void SetDialDelay(int delayMs) { dialDelayMs_ = delayMs; }
    // A dial under way connects now, whatever the delay: for a test that
    // paces the modem by the program's own ticks (with the delay -1).
    void AnswerDial() { OnDialed(); }
    void SetEcho(bool on) { modem_.SetEcho(on); }
    // The modem's answer to a dial, without its CR LF ("NO CARRIER", "BUSY").
    void SetDialAnswer(const QByteArray& line) { modem_.SetDialAnswer(line); }
    bool ModemConnected() const { return modem_.Connected(); }
    // The call drops under the program (the far modem lost its carrier):
    // "NO CARRIER", and the modem is back in command mode.
    void DropCall();
    // The call drops after the n-th meter request through it, counted from
    // its CONNECT, once that request is answered; 0 switches it off.
    void SetDropAfter(int n) { dropAfter_ = n; }

    // The line's pace. `baud` 0 (the default here) sends every answer at
    // once; otherwise its bytes go out at 10 bits each, as on a real line.
    void SetBaud(int baud) { baud_ = baud; }
    // The meter's time from a request to the first byte of its answer (0
    // here: the answer goes out in the pass that took the request).
    void SetReplyDelay(int ms) { replyDelayMs_ = ms; }
    // Fault: every answer starts `ms` after its request, whatever the reply
    // delay; 0 switches it off.
    void SetLateBy(int ms) { lateByMs_ = ms; }

    // What crossed the line, with the time on the simulator's clock in
    // microseconds: each request as it arrived, and each burst of bytes as
    // the simulator put it on the line (its last byte is out at `at`).
    struct LineEvent {
        qint64 at;
        bool fromProgram;
        QByteArray bytes;
    };
    QList<LineEvent> Timeline() const { return timeline_; }

    // Fault switches, for any moment.
    void SetSilent(bool on) { silent_ = on; }
    // The n-th meter request from now on (1: the next one) and every later
    // one get no answer; 0 switches it off.
    void SetSilentFrom(int n);
    // Each meter on the line answers none of the first n requests to its
    // address (a meter slow to wake, a converter still settling): its first
    // read fails, a later one is answered. Each request so left is logged
    // as a line starting with "#". 0 switches it off. `addresses` names the
    // meters it applies to; empty: every meter on the line.
    void SetSilentFirst(int n, const QSet<int>& addresses = {})
    {
        silentFirst_ = n;
        silentFirstAt_ = addresses;
    }
    // Every answer is held back and sent when the next request comes, so it
    // lands in the next read.
    void SetLateReplies(bool on);
    // Bytes sent before the address byte of every answer.
    void SetNoise(const QByteArray& noise) { noise_ = noise; }
    // Only the first `characters` of the field, and no CR LF; -1 switches it off.
    void SetShortReplies(int characters) { shortReply_ = characters; }
    // The first digit of every field becomes "a".
    void SetNonNumeric(bool on) { nonNumeric_ = on; }
    // Every field moves one place left with a blank after it.
    void SetTrailingSpace(bool on) { trailingSpace_ = on; }
    // No answer to the archive requests of these hour indexes, and none to
    // "Q"/"T" until another record is selected.
    void SetMissingRecords(const QSet<int>& indexes) { missing_ = indexes; }
    // No answer to any archive request.
    void SetNoArchive(bool on) { noArchive_ = on; }

    // A line that spoils replies at random: each answer is lost with
    // probability `drop`, or else one of its bits is flipped (one byte
    // changed) with probability `garble`; the draws follow `seed`, so a run
    // can be repeated. Every spoiled answer is noted (Faults) and logged.
    void SetDrop(double probability) { dropProbability_ = probability; }
    void SetGarble(double probability) { garbleProbability_ = probability; }
    void SetFaultSeed(std::uint64_t seed) { faultRandom_.seed(seed); }
    struct Fault {
        QByteArray request;
        bool dropped = false;
        QByteArray sent;    // the answer as the meter gave it
        QByteArray garbled; // as it went out; empty when dropped
    };
    QList<Fault> Faults() const { return faults_; }

    // Every answer is withheld until the test releases it (the oldest
    // first), so an answer can come exactly when a test wants it, say a
    // number of the program's own ticks after its request.
    void SetWithheld(bool on) { withheld_ = on; }
    qsizetype WithheldCount() const { return withheldReplies_.size(); }
    void ReleaseWithheld();
    // Puts bytes on the line unasked (another device on the bus), paced.
    void SendUnasked(const QByteArray& bytes) { Send(bytes); }
    // Closes the master side: the port vanishes under the program.
    void ClosePeer();
    bool PeerClosed() const { return masterFd_ < 0; }

    // Every request received, raw, in order: meter requests (for any
    // address), modem commands and junk.
    QList<QByteArray> Requests() const { return requests_; }
    void ClearRequests() { requests_.clear(); }
    // Also writes every request as a line of hex to `path`.
    bool SetLogFile(const QString& path);
    // Writes those lines to a log other lines share, each starting with
    // `tag` so the lines can be told apart.
    void ShareLog(std::shared_ptr<QFile> log, const QByteArray& tag);

    // Calls `callback` when a request that `matches` arrives: before its
    // answer is sent (so a switch changed there already counts for it), or
    // after. The callback runs inside the simulator's handling of the bytes;
    // a flow it starts that waits for answers gets them, answered in turn.
    enum class When { BeforeAnswer, AfterAnswer };
    using Matcher = std::function<bool(const QByteArray& request)>;
    int OnRequest(Matcher matches, std::function<void()> callback, When when = When::BeforeAnswer);
    int OnRequest(const QByteArray& request, std::function<void()> callback, When when = When::BeforeAnswer);
    void RemoveHook(int id);
    // Matchers for any address: the archive request of an hour index; a
    // value request.
    static Matcher ArchiveRequestOf(int index);
    static Matcher ValueRequestOf(char argument);

private:
    // A meter on the line that is not answering right now.
    struct BusMeter {
        int address;
        ArchiveModel model;
        MeterValues values;
        int selectedRecord = 0;
        int ownRequests = 0;
    };
    static std::vector<BusMeter> MakeBus(const QList<int>& addresses, int seedOffset);
    // Makes the meter at this address byte the one that answers; false
    // when no meter on the line has it.
    bool SelectMeter(int addressByte);
    void SwapActive(BusMeter& meter);
    void LoadBus(std::vector<BusMeter> bus);
    std::vector<BusMeter> TakeBus();

    struct Hook {
        int id;
        Matcher matches;
        std::function<void()> callback;
        When when;
    };

    void OnReadable();
    void Drain();
    void Dispatch(const RequestParser::Piece& piece);
    void RunHooks(const QByteArray& request, When when);
    void Answer(const QByteArray& request);
    QByteArray Faulted(QByteArray field) const;
    // The line's random faults; false when the answer is lost.
    bool Spoil(const QByteArray& request, QByteArray& reply);
    void LogLine(const QByteArray& line);
    // Puts bytes on the line `delayMs` from now, after whatever is still
    // going out, paced at the baud rate.
    void Send(const QByteArray& bytes, int delayMs = 0);
    void WriteNow(const QByteArray& bytes);
    void SendDue();
    void OnDialed();
    void OnLineFlushed();
    // Hours since the current readings began to move; 0 while they stand.
    double LiveHours() const;

    int address_;
    ArchiveModel model_;
    MeterValues values_;
    QHash<QByteArray, QByteArray> overrides_;

    int masterFd_ = -1;
    int slaveFd_ = -1;
    QString portPath_;
    QString linkPath_;
    QSocketNotifier* notifier_ = nullptr;
    RequestParser parser_;

    bool modemOn_ = false;
    GsmModem modem_;
    int dialDelayMs_ = 0;
    QTimer dialTimer_;
    int dropAfter_ = 0;
    int callRequests_ = 0;
    qint64 liveSinceUs_ = -1; // -1: the readings stand still

    int selectedRecord_ = 0; // -1: a missing record was asked for
    int meterRequests_ = 0;
    bool silent_ = false;
    int silentFrom_ = 0;     // meterRequests_ from which on nothing is answered; 0 off
    int silentFirst_ = 0;    // each meter's first requests left unanswered; 0 off
    QSet<int> silentFirstAt_; // the meters silentFirst_ applies to; empty: all
    int ownRequests_ = 0;    // requests to the answering meter's address so far
    bool late_ = false;
    QByteArray held_;
    QByteArray noise_;
    int shortReply_ = -1;
    bool nonNumeric_ = false;
    bool trailingSpace_ = false;
    QSet<int> missing_;
    bool noArchive_ = false;
    double dropProbability_ = 0;
    double garbleProbability_ = 0;
    std::mt19937_64 faultRandom_{1};
    QList<Fault> faults_;
    bool withheld_ = false;
    QList<QByteArray> withheldReplies_;

    int baud_ = 0;
    int replyDelayMs_ = 0;
    int lateByMs_ = 0;
    QElapsedTimer clock_;
    // Bytes waiting for their time on the line, each with it (microseconds).
    QList<QPair<qint64, char>> outgoing_;
    qint64 lineFreeAt_ = 0;
    QTimer sendTimer_;
    QList<LineEvent> timeline_;

    // The other meters on the line (the answering one lives in address_,
    // model_, values_ and selectedRecord_), and the buses behind the
    // numbers not dialled now.
    std::vector<BusMeter> parked_;
    QHash<QString, std::vector<BusMeter>> numberBuses_;
    QString dialledNumber_;
    QString pendingNumber_;

    QList<QByteArray> requests_;
    std::shared_ptr<QFile> log_;
    QByteArray logTag_;
    QList<Hook> hooks_;
    int nextHookId_ = 1;
};

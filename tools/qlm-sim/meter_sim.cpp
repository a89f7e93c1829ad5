/*
 * Plays a meter at the master end of a pseudo-terminal, with an optional GSM modem in front and
 * further meters on the same bus. Bytes read there pass through the parser to Dispatch, which runs
 * hooks, consults the modem and hands requests to Answer. Answer selects the meter, builds the
 * field, applies the chosen faults and calls Send, which writes at once or queues bytes for
 * sendTimer_. The selected meter's state sits in the object's own members while the others wait in
 * parked_. Hooks may close the port, so masterFd_ is checked again after them.
 */
#include "meter_sim.h"

#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The byte after the address in a request: a value request adds one character, an archive request
// four digits.
constexpr char kValueClass = char(0xFA);
constexpr char kArchiveClass = char(0xF5);

// Pads to 8 characters but does not cut: 12.5 with one decimal gives "    12.5", and a longer
// number makes a longer field.
QByteArray Fixed(double value, int decimals)
{
    return QByteArray::number(value, 'f', decimals).rightJustified(8, ' ');
}

// The current operating time reads as hours and minutes after a ".", shown
// with the unit "час.мин": 7425 minutes are "  123.45".
QByteArray HoursDotMinutes(int minutes)
{
    return (QByteArray::number(minutes / 60) + '.' + QByteArray::number(minutes % 60).rightJustified(2, '0'))
        .rightJustified(8, ' ');
}

// The hour index of an archive request's four digits; -1 when they are not
// four digits.
int ArchiveIndex(const QByteArray& command)
{
    // The class byte and four digits, so "0123" gives 123 and the result lies from 0 to 9999,
    // which leaves -1 free as the refusal.
    if (command.size() != 5 || command[0] != kArchiveClass)
        return -1;
    int index = 0;
    for (qsizetype i = 1; i < 5; ++i) {
        if (command[i] < '0' || command[i] > '9')
            return -1;
        index = index * 10 + (command[i] - '0');
    }
    return index;
}

// The number of a dial command: the bytes after "ATD" and its T or P, up to
// the zero byte that ends a short number or the CR.
QString NumberOfDial(const QByteArray& command)
{
    QByteArray number = command.mid(3);
    if (number.startsWith('T') || number.startsWith('P'))
        number.remove(0, 1);
    // The zero byte is looked for before the CR, because everything from it on is dropped, a CR
    // included. "ATDT0123" and a CR leave "0123".
    const qsizetype end = number.indexOf('\0');
    if (end >= 0)
        number.truncate(end);
    if (number.endsWith('\r'))
        number.chop(1);
    return QString::fromLatin1(number.trimmed());
}

// A process started by exec would otherwise inherit the terminal's ends and keep them open after
// the simulator has closed its own.
void CloseOnExec(int fd)
{
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

} // namespace

// Throws std::runtime_error when no pseudo-terminal can be opened or named. The master is
// non-blocking because OnReadable reads until EAGAIN; a blocking read would stall the event loop
// once the input is used up.
MeterSim::MeterSim(int address, std::uint64_t seed, QObject* parent)
    : QObject(parent), address_(address), model_(seed)
{
    if (::openpty(&masterFd_, &slaveFd_, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    CloseOnExec(masterFd_);
    CloseOnExec(slaveFd_);
    ::fcntl(masterFd_, F_SETFL, ::fcntl(masterFd_, F_GETFL) | O_NONBLOCK);
    // Packet mode tells the master when the program empties its line: the
    // port is closed or opened, as a modem sees DTR drop.
    int packetMode = 1;
    ::ioctl(masterFd_, TIOCPKT, &packetMode);
    // A serial line carries bytes: no echo, no CR/LF translation, 8 bits.
    termios settings{};
    ::tcgetattr(slaveFd_, &settings);
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, B9600);
    ::tcsetattr(slaveFd_, TCSANOW, &settings);
    char name[128] = {};
    if (::ptsname_r(masterFd_, name, sizeof name) != 0)
        throw std::runtime_error(std::string("ptsname: ") + std::strerror(errno));
    portPath_ = QFile::decodeName(name);
    // The simulator keeps its own slave descriptor open, so the master never
    // sees a hang-up while the program has the port closed.
    notifier_ = new QSocketNotifier(masterFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &MeterSim::OnReadable);
    dialTimer_.setSingleShot(true);
    connect(&dialTimer_, &QTimer::timeout, this, &MeterSim::OnDialed);
    sendTimer_.setSingleShot(true);
    // At 9600 baud a byte takes about 1 ms, finer than Qt's coarse timers keep.
    sendTimer_.setTimerType(Qt::PreciseTimer);
    connect(&sendTimer_, &QTimer::timeout, this, &MeterSim::SendDue);
    // The time base of the class: due times, the timeline and the live readings are all
    // microseconds since this start.
    clock_.start();
}

MeterSim::~MeterSim()
{
    ClosePeer();
    if (slaveFd_ >= 0)
        ::close(slaveFd_);
    // Removed only while it is still a symbolic link; a real file put at that path meanwhile is
    // left alone.
    if (!linkPath_.isEmpty() && QFileInfo(linkPath_).isSymLink())
        QFile::remove(linkPath_);
}

bool MeterSim::MakeLink(const QString& path, QString* error)
{
    const QFileInfo info(path);
    // Asked before exists(), which follows the link and is false for one whose target is gone. An
    // old link is replaced, whereas a real file or directory is an error.
    if (info.isSymLink()) {
        QFile::remove(path);
    } else if (info.exists()) {
        if (error)
            *error = QStringLiteral("%1 exists and is not a symbolic link").arg(path);
        return false;
    }
    if (::symlink(QFile::encodeName(portPath_).constData(), QFile::encodeName(path).constData()) != 0) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Set only on success, so the destructor does not remove a link this object failed to make.
    linkPath_ = path;
    return true;
}

// An empty result means that the meter has no answer. An archive request returns only the archive
// state; the hour's volumes and times are read afterwards with Q, q, T and t, from the record that
// Answer stored in selectedRecord_.
QByteArray MeterSim::NormalField(const QByteArray& command) const
{
    if (ArchiveIndex(command) >= 0)
        return Fixed(values_.archiveState, 1);
    if (command.size() != 2 || command[0] != kValueClass)
        return {};
    switch (command[1]) {
    case 'N': return Fixed(values_.serialNumber, 1);
    case '7': return Fixed(values_.diameter, 1);
    case '0': return Fixed(values_.reverseVolume, 3);
    // While live readings are on, a forwardVolume of 100 and a flowRate of 2 read 101.000 after
    // half an hour. The stored values do not change.
    case '1': return Fixed(values_.forwardVolume + values_.flowRate * LiveHours(), 3);
    case '3': return HoursDotMinutes(values_.operatingMinutes + int(LiveHours() * 60));
    case '4': return Fixed(values_.flowRate, 3);
    case '6': return Fixed(values_.flowPercent, 2);
    case 'Q': return selectedRecord_ < 0 ? QByteArray() : model_.VolumeField(selectedRecord_, true);
    case 'q': return selectedRecord_ < 0 ? QByteArray() : model_.VolumeField(selectedRecord_, false);
    case 'T': return selectedRecord_ < 0 ? QByteArray() : model_.TimeField(selectedRecord_, true);
    case 't': return selectedRecord_ < 0 ? QByteArray() : model_.TimeField(selectedRecord_, false);
    default: return {};
    }
}

// A negative start means live readings are off. An hour is 3.6e9 microseconds, so 1.8e9 give 0.5.
double MeterSim::LiveHours() const
{
    return liveSinceUs_ < 0 ? 0.0 : double(clock_.nsecsElapsed() / 1000 - liveSinceUs_) / 3.6e9;
}

// Switching on again starts from now, so the readings fall back to the stored values and grow from
// there.
void MeterSim::SetLiveReadings(bool on)
{
    liveSinceUs_ = on ? clock_.nsecsElapsed() / 1000 : -1;
}

// Does nothing without a call. The message goes through Send, so it follows any reply bytes still
// queued.
void MeterSim::DropCall()
{
    if (!modem_.Connected())
        return;
    modem_.HangUp();
    Send(QByteArrayLiteral("NO CARRIER\r\n"));
}

// The key is the command without its address byte, so an override applies to every meter on the
// bus.
void MeterSim::OverrideField(const QByteArray& command, const QByteArray& field)
{
    overrides_.insert(command, field);
}

void MeterSim::OverrideField(char argument, const QByteArray& field)
{
    OverrideField(QByteArray(1, kValueClass) + argument, field);
}

void MeterSim::SetModem(bool on)
{
    modemOn_ = on;
    modem_.SetConnected(false);
    dialTimer_.stop();
}

// The offset keeps equal addresses on different numbers apart: address 5 has seed 5 on the first
// number and 105 on the second, hence another archive and serial number.
std::vector<MeterSim::BusMeter> MeterSim::MakeBus(const QList<int>& addresses, int seedOffset)
{
    std::vector<BusMeter> bus;
    for (const int address : addresses) {
        const int seed = seedOffset + address;
        BusMeter meter{address, ArchiveModel(std::uint64_t(seed)), MeterValues{}};
        meter.values.serialNumber = BusSerialNumber(seed);
        bus.push_back(std::move(meter));
    }
    return bus;
}

void MeterSim::SetBus(const QList<int>& addresses, int seedOffset)
{
    if (addresses.isEmpty())
        return;
    LoadBus(MakeBus(addresses, seedOffset));
}

// The first number's bus is on the line from the start; the others wait in numberBuses_ until
// OnDialed brings them in.
void MeterSim::SetNumbers(const QList<int>& addresses, const QStringList& numbers)
{
    if (addresses.isEmpty() || numbers.isEmpty())
        return;
    numberBuses_.clear();
    for (qsizetype i = 1; i < numbers.size(); ++i)
        numberBuses_.insert(numbers[i], MakeBus(addresses, int(100 * i)));
    LoadBus(MakeBus(addresses, 0));
    dialledNumber_ = numbers.first();
}

// Reaches the meters that exist now, on the line and behind the other numbers. SetBus and
// SetNumbers build new models, so call this after them.
void MeterSim::SetConstantFlow(bool on)
{
    model_.SetConstantFlow(on);
    for (BusMeter& meter : parked_)
        meter.model.SetConstantFlow(on);
    for (std::vector<BusMeter>& bus : numberBuses_)
        for (BusMeter& meter : bus)
            meter.model.SetConstantFlow(on);
}

// The pointer leads into model_ or parked_, whose contents change places when another meter is
// selected or a bus is loaded, so it should be used at once and not kept.
const ArchiveModel* MeterSim::ModelAt(int address) const
{
    if (address == address_)
        return &model_;
    for (const BusMeter& meter : parked_) {
        if (meter.address == address)
            return &meter.model;
    }
    return nullptr;
}

// These five members are all that belongs to a single meter; overrides and faults are shared by
// the bus. A new member kept per meter has to be added here and in TakeBus, or it would stay
// behind with the wrong meter.
void MeterSim::SwapActive(BusMeter& meter)
{
    std::swap(address_, meter.address);
    std::swap(model_, meter.model);
    std::swap(values_, meter.values);
    std::swap(selectedRecord_, meter.selectedRecord);
    std::swap(ownRequests_, meter.ownRequests);
}

bool MeterSim::SelectMeter(int addressByte)
{
    // Requests carry the address plus 127 in one byte: address 1 is 128, address 128 is 255, and
    // 129 wraps round to 0.
    const auto byteOf = [](int address) { return (address + 127) & 0xFF; };
    if (addressByte == byteOf(address_))
        return true;
    for (BusMeter& meter : parked_) {
        // The meter selected before takes this slot, so the order of parked_ changes and an index
        // into it means nothing later.
        if (addressByte == byteOf(meter.address)) {
            SwapActive(meter);
            return true;
        }
    }
    return false;
}

// Needs at least one meter. The swap puts the first on the line and the previous one in its slot,
// which is then erased, and parked_ is overwritten: the old bus is lost unless TakeBus has saved
// it.
void MeterSim::LoadBus(std::vector<BusMeter> bus)
{
    SwapActive(bus.front());
    bus.erase(bus.begin());
    parked_ = std::move(bus);
}

std::vector<MeterSim::BusMeter> MeterSim::TakeBus()
{
    // The selected meter goes first, so LoadBus selects the same one when this bus comes back.
    std::vector<BusMeter> bus{BusMeter{address_, model_, values_, selectedRecord_, ownRequests_}};
    for (BusMeter& meter : parked_)
        bus.push_back(std::move(meter));
    parked_.clear();
    return bus;
}

// Counted from now: after 4 requests, n = 3 stores 7, so the 5th and 6th may be answered and the
// 7th and later are not. Zero or less switches it off.
void MeterSim::SetSilentFrom(int n)
{
    silentFrom_ = n > 0 ? meterRequests_ + n : 0;
}

// A held reply leaves when the next piece arrives, so the program gets the answer to its previous
// request. Switching off sends the held one and does not lose it.
void MeterSim::SetLateReplies(bool on)
{
    late_ = on;
    if (!on && !held_.isEmpty()) {
        Send(held_);
        held_.clear();
    }
}

void MeterSim::ClosePeer()
{
    if (notifier_) {
        // Disabled before the descriptor is closed, and deleted later because a hook may call this
        // from within the notifier's own signal.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    dialTimer_.stop();
    sendTimer_.stop();
    outgoing_.clear();
    lineFreeAt_ = 0;
    held_.clear();
    if (masterFd_ >= 0)
        ::close(masterFd_);
    // The read, drain and write loops and Dispatch test for this value, which is how they stop
    // after a hook has closed the port.
    masterFd_ = -1;
    // The simulator's own end of the terminal stays open until it goes: the
    // terminal's number stays taken, so a pseudo-terminal made meanwhile
    // (another test's meter) cannot get the vanished port's path.
}

bool MeterSim::SetLogFile(const QString& path)
{
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    ShareLog(std::move(file), {});
    return true;
}

void MeterSim::ShareLog(std::shared_ptr<QFile> log, const QByteArray& tag)
{
    log_ = std::move(log);
    logTag_ = tag;
}

// The matcher sees the whole piece, address byte included. The returned id is for RemoveHook and
// is not given out again.
int MeterSim::OnRequest(Matcher matches, std::function<void()> callback, When when)
{
    hooks_.append({nextHookId_, std::move(matches), std::move(callback), when});
    return nextHookId_++;
}

int MeterSim::OnRequest(const QByteArray& request, std::function<void()> callback, When when)
{
    return OnRequest([request](const QByteArray& received) { return received == request; }, std::move(callback),
                     when);
}

void MeterSim::RemoveHook(int id)
{
    hooks_.removeIf([id](const Hook& hook) { return hook.id == id; });
}

MeterSim::Matcher MeterSim::ArchiveRequestOf(int index)
{
    // Index 37 becomes "0037". With the address and class bytes that makes 6 bytes, and the
    // address is not compared, so any meter's request matches.
    const QByteArray digits = QByteArray::number(index).rightJustified(4, '0');
    return [digits](const QByteArray& request) {
        return request.size() == 6 && request[1] == kArchiveClass && request.mid(2) == digits;
    };
}

MeterSim::Matcher MeterSim::ValueRequestOf(char argument)
{
    return [argument](const QByteArray& request) {
        return request.size() == 3 && request[1] == kValueClass && request[2] == argument;
    };
}

void MeterSim::OnReadable()
{
    char buffer[512];
    while (masterFd_ >= 0) {
        const ssize_t count = ::read(masterFd_, buffer, sizeof buffer);
        if (count > 0) {
            // In packet mode each read begins with a control byte: zero means that data follows,
            // while other values are status bits without data.
            if (buffer[0] == TIOCPKT_DATA)
                parser_.Feed(QByteArray(buffer + 1, count - 1));
            else if (buffer[0] & (TIOCPKT_FLUSHREAD | TIOCPKT_FLUSHWRITE))
                OnLineFlushed();
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // After a lasting error the descriptor may stay ready and would activate the notifier
        // again and again.
        if (count < 0 && errno != EAGAIN && notifier_)
            notifier_->setEnabled(false);
        break;
    }
    Drain();
}

void MeterSim::Drain()
{
    // A hook may run a flow that waits, and this runs again inside it: each
    // piece is taken out before it is handled, so none is handled twice.
    while (masterFd_ >= 0) {
        const auto piece = parser_.Next();
        if (!piece)
            break;
        Dispatch(*piece);
    }
}

void MeterSim::Dispatch(const RequestParser::Piece& piece)
{
    // Recorded before the hooks run, so a hook already finds its own request in the list and the
    // timeline.
    requests_.append(piece.bytes);
    timeline_.append({clock_.nsecsElapsed() / 1000, true, piece.bytes});
    LogLine(piece.bytes.toHex(' '));
    if (!held_.isEmpty()) {
        Send(held_);
        held_.clear();
    }
    RunHooks(piece.bytes, When::BeforeAnswer);
    // A hook has closed the port: no answer, and the hooks for after the answer do not run either.
    if (masterFd_ < 0)
        return;
    bool toMeter = true;
    if (modemOn_) {
        const GsmModem::Action action = modem_.Handle(piece);
        Send(action.reply);
        if (action.dial) {
            pendingNumber_ = NumberOfDial(piece.bytes);
            // Zero connects within this call; a negative delay starts no timer, so the dial stays
            // unanswered.
            if (dialDelayMs_ == 0)
                OnDialed();
            else if (dialDelayMs_ > 0)
                dialTimer_.start(dialDelayMs_);
        }
        toMeter = action.toMeter;
    }
    if (toMeter && piece.kind == RequestParser::Kind::MeterRequest) {
        Answer(piece.bytes);
        // Counts the requests of the present call, those to absent addresses too. With dropAfter_
        // at 3 the third still goes to Answer, then the call drops.
        if (modemOn_ && dropAfter_ > 0 && ++callRequests_ == dropAfter_)
            DropCall();
    }
    RunHooks(piece.bytes, When::AfterAnswer);
}

void MeterSim::RunHooks(const QByteArray& request, When when)
{
    // A callback may add or remove hooks, so the loop runs over a copy. A hook added meanwhile
    // waits for the next RunHooks, and one removed is caught by the check below.
    const QList<Hook> hooks = hooks_;
    for (const Hook& hook : hooks) {
        if (hook.when != when || !hook.matches(request))
            continue;
        const bool stillThere = std::any_of(hooks_.cbegin(), hooks_.cend(), [&](const Hook& h) { return h.id == hook.id; });
        if (stillThere)
            hook.callback();
    }
}

void MeterSim::Answer(const QByteArray& request)
{
    // A request to an address that no meter has moves none of the counters below.
    if (!SelectMeter(static_cast<unsigned char>(request[0])))
        return;
    ++meterRequests_;
    // The count belongs to the selected meter: with silentFirst_ at 2, each meter ignores its own
    // first two requests. A non-empty silentFirstAt_ limits this to the addresses in it.
    if (++ownRequests_ <= silentFirst_ && (silentFirstAt_.isEmpty() || silentFirstAt_.contains(address_))) {
        LogLine("# silent to " + request.toHex(' ') + ": request " + QByteArray::number(ownRequests_) + " of "
                + QByteArray::number(silentFirst_));
        return;
    }
    if (silent_ || (silentFrom_ > 0 && meterRequests_ >= silentFrom_))
        return;
    const QByteArray command = request.mid(1);
    if (command[0] == kArchiveClass) {
        const int index = ArchiveIndex(command);
        if (noArchive_ || index < 0)
            return;
        if (missing_.contains(index)) {
            // Forgets the selection, so the value requests that follow get no answer; otherwise
            // they would return the hour selected before.
            selectedRecord_ = -1;
            return;
        }
        selectedRecord_ = index;
    }
    const auto overridden = overrides_.constFind(command);
    const QByteArray field = overridden != overrides_.cend() ? *overridden : NormalField(command);
    // An override is sent even when it is empty; without one, an empty field means silence.
    if (field.isEmpty() && overridden == overrides_.cend())
        return;
    // The reply carries the plain address, not the request's form: address 1 is asked with 0x80
    // and answers with 0x01.
    QByteArray reply = noise_ + char(address_) + Faulted(field);
    // Counts the characters kept of the field: 3 leaves the noise, the address and three
    // characters, without CR LF. A negative value sends the whole reply.
    if (shortReply_ >= 0)
        reply.truncate(noise_.size() + 1 + std::min<qsizetype>(shortReply_, field.size()));
    else
        reply += "\r\n";
    if (!Spoil(request, reply))
        return;
    // Withholding comes before holding back, and a positive lateByMs_ replaces the normal delay
    // and is not added to it.
    if (withheld_)
        withheldReplies_.append(reply);
    else if (late_)
        held_ = reply;
    else
        Send(reply, lateByMs_ > 0 ? lateByMs_ : replyDelayMs_);
}

// False means that the reply is lost. Otherwise at most one bit of it is flipped in place; a fault
// with probability 0 draws no number from faultRandom_.
bool MeterSim::Spoil(const QByteArray& request, QByteArray& reply)
{
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    if (dropProbability_ > 0 && chance(faultRandom_) < dropProbability_) {
        faults_.append({request, true, reply, {}});
        LogLine("# dropped the answer to " + request.toHex(' ') + ": " + reply.toHex(' '));
        return false;
    }
    if (garbleProbability_ > 0 && chance(faultRandom_) < garbleProbability_ && !reply.isEmpty()) {
        const QByteArray sent = reply;
        const auto at = qsizetype(std::uniform_int_distribution<qsizetype>(0, reply.size() - 1)(faultRandom_));
        const int bit = std::uniform_int_distribution<int>(0, 7)(faultRandom_);
        // Flipping bit 0 of "1" (0x31) gives "0" (0x30), so a garbled reply can still look like a
        // number.
        reply[at] = char(reply[at] ^ (1 << bit));
        faults_.append({request, false, sent, reply});
        LogLine("# garbled the answer to " + request.toHex(' ') + ": " + sent.toHex(' ') + " -> " + reply.toHex(' '));
    }
    return true;
}

void MeterSim::ReleaseWithheld()
{
    // One reply a call, the oldest first. The delay of 0 sends it without the reply delay, though
    // still at the pace of the set baud rate.
    if (!withheldReplies_.isEmpty())
        Send(withheldReplies_.takeFirst(), 0);
}

void MeterSim::LogLine(const QByteArray& line)
{
    if (!log_)
        return;
    log_->write(logTag_ + line + '\n');
    log_->flush();
}

QByteArray MeterSim::Faulted(QByteArray field) const
{
    // Only the first digit changes: "  123.45" becomes "  a23.45".
    if (nonNumeric_) {
        for (char& c : field) {
            if (c >= '0' && c <= '9') {
                c = 'a';
                break;
            }
        }
    }
    // Shifts the field left by one and keeps its length: "  123.45" becomes " 123.45 ". A field
    // without leading spaces loses its first character.
    if (trailingSpace_ && !field.isEmpty())
        field = field.mid(1) + ' ';
    return field;
}

void MeterSim::Send(const QByteArray& bytes, int delayMs)
{
    if (bytes.isEmpty() || masterFd_ < 0)
        return;
    // Written directly only when nothing is queued, or these bytes would overtake earlier ones.
    if (baud_ <= 0 && delayMs <= 0 && outgoing_.isEmpty()) {
        WriteNow(bytes);
        return;
    }
    const qint64 now = clock_.nsecsElapsed() / 1000;
    // 10 bits a byte: a start bit, 8 data bits and a stop bit.
    const double byteMicros = baud_ > 0 ? 10e6 / baud_ : 0;
    // Starts no earlier than the end of the last queued byte. At 9600 baud a byte takes about 1042
    // microseconds, so an 11-byte reply is complete some 11.5 ms after its start; without a baud
    // rate all its bytes are due at the start.
    const qint64 start = std::max(now + qint64(delayMs) * 1000, lineFreeAt_);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        outgoing_.append({start + qint64(double(i + 1) * byteMicros), bytes[i]});
    lineFreeAt_ = outgoing_.last().first;
    if (!sendTimer_.isActive())
        SendDue();
}

void MeterSim::SendDue()
{
    const qint64 now = clock_.nsecsElapsed() / 1000;
    QByteArray due;
    while (!outgoing_.isEmpty() && outgoing_.first().first <= now)
        due += outgoing_.takeFirst().second;
    WriteNow(due);
    // Rounded up to whole milliseconds: a byte due in 1042 microseconds waits 2 ms, and those due
    // by then leave together with it.
    if (!outgoing_.isEmpty())
        sendTimer_.start(int((outgoing_.first().first - now + 999) / 1000));
}

void MeterSim::WriteNow(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (masterFd_ >= 0 && done < bytes.size()) {
        const ssize_t count = ::write(masterFd_, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (count > 0) {
            done += count;
        } else if (count < 0 && errno == EAGAIN) {
            // The terminal's buffer is full because the program is not reading. Each wait for room
            // lasts up to 100 ms and blocks the event loop; after that the rest is given up, and
            // the timeline shows only what was written.
            pollfd ready{masterFd_, POLLOUT, 0};
            if (::poll(&ready, 1, 100) <= 0)
                break;
        } else if (!(count < 0 && errno == EINTR)) {
            break;
        }
    }
    if (done > 0)
        timeline_.append({clock_.nsecsElapsed() / 1000, false, bytes.left(done)});
}

void MeterSim::OnLineFlushed()
{
    // A modem hangs up when DTR drops; a pseudo-terminal has no DTR, but the
    // program empties its line whenever it opens or closes the port.
    modem_.HangUp();
    dialTimer_.stop();
    // What was still to go out never reaches the program's new session.
    sendTimer_.stop();
    outgoing_.clear();
    // Otherwise the next reply would wait for the end of bytes that have just been thrown away.
    lineFreeAt_ = 0;
}

void MeterSim::OnDialed()
{
    // The call was hung up during the dial delay, so there is nothing left to connect.
    if (!modem_.Dialling())
        return;
    // An empty dialledNumber_ means that no numbers were set, and then any number reaches the bus
    // on the line.
    if (!dialledNumber_.isEmpty() && pendingNumber_ != dialledNumber_) {
        // Another number: its own bus comes onto the line, or nobody answers.
        const auto bus = numberBuses_.find(pendingNumber_);
        if (bus == numberBuses_.end()) {
            modem_.HangUp();
            Send(QByteArrayLiteral("NO CARRIER\r\n"));
            return;
        }
        // The order matters: the new bus is moved out and its entry erased before the insert,
        // which may invalidate the iterator, and the old bus is stored before LoadBus overwrites
        // it.
        std::vector<BusMeter> next = std::move(*bus);
        numberBuses_.erase(bus);
        numberBuses_.insert(dialledNumber_, TakeBus());
        LoadBus(std::move(next));
        dialledNumber_ = pendingNumber_;
    }
    callRequests_ = 0;
    Send(modem_.Connect());
}

// The engine speaks to any byte stream: a line of this test's own, one end
// of a socket pair whose other end carries the bytes to and from the
// simulated meter unchanged, reads a day as a serial port does.

#include "byte_line.h"
#include "expected_read.h"
#include "meter_engine.h"
#include "meter_link.h"
#include "meter_sim.h"
#include "qlm_error.h"

#include <QSocketNotifier>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <utility>

namespace {

// Runs MeterEngine over a Unix socket pair in place of a serial port. A request goes from
// SocketPairLine::Write into one socket; Carrier takes it from the other socket and writes it to
// the simulator's pseudo-terminal, and the reply returns by the same path. Carrier copies only
// when its notifiers fire, so an event loop must run while a reply is awaited. The line itself
// also drains its socket on each Read, Peek and TakeStale, which share one buffer of arrived
// bytes. Both sides rely on non-blocking descriptors, since Drain reads until nothing is left.
void SetNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Everything `fd` holds now, read without blocking; false when its far end closed.
bool Drain(int fd, QByteArray& into)
{
    char buffer[256];
    for (;;) {
        // With 600 bytes waiting on a socket, the reads take 256, 256 and 88, and the fourth fails
        // with EAGAIN, which gives true. A read of 0 is the end of the stream and gives false;
        // bytes appended before it stay in `into`.
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0)
            into.append(buffer, qsizetype(got));
        else
            return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

void WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (put < 0 && errno != EAGAIN && errno != EINTR)
            throw QlmError(QStringLiteral("Ошибка записи в линию"), QString::fromLocal8Bit(strerror(errno)));
        // A write may take only part: if 6 of 10 bytes go, the next starts at offset 6 with 4
        // left. A result of -1 adds nothing, and the same bytes are offered again.
        written += put > 0 ? put : 0;
    }
}

// The far end: copies the bytes between the socket's other end and the
// meter's pseudo-terminal, both ways, as they come.
class Carrier {
public:
    Carrier(int socket, const QString& terminal) : socket_(socket)
    {
        terminal_ = ::open(terminal.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (terminal_ < 0)
            throw QlmError(QStringLiteral("no terminal"), terminal);
        // Raw mode turns off echo, line buffering and the translation of CR and LF. Without it the
        // terminal could send replies back to the meter or change bytes of the binary frames.
        termios raw{};
        ::tcgetattr(terminal_, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(terminal_, TCSANOW, &raw);
        SetNonBlocking(socket_);
        fromSocket_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Read);
        fromTerminal_ = std::make_unique<QSocketNotifier>(terminal_, QSocketNotifier::Read);
        QObject::connect(fromSocket_.get(), &QSocketNotifier::activated, [this] { Carry(socket_, terminal_); });
        QObject::connect(fromTerminal_.get(), &QSocketNotifier::activated, [this] { Carry(terminal_, socket_); });
    }
    ~Carrier()
    {
        // The notifiers go before the descriptors close, so none is left watching a number the
        // system may give out again.
        fromSocket_.reset();
        fromTerminal_.reset();
        ::close(terminal_);
        ::close(socket_);
    }

private:
    static void Carry(int from, int to)
    {
        QByteArray bytes;
        Drain(from, bytes);
        WriteAll(to, bytes);
    }

    int socket_;
    int terminal_ = -1;
    std::unique_ptr<QSocketNotifier> fromSocket_;
    std::unique_ptr<QSocketNotifier> fromTerminal_;
};

// A line that is a socket, carried to the simulated meter's terminal.
class SocketPairLine : public ByteLine {
public:
    explicit SocketPairLine(QString terminal) : terminal_(std::move(terminal)) {}
    ~SocketPairLine() override { Shut(); }

    QString Name() const override { return name_; }

    bool OpenLine(const LineAddress& line) override
    {
        if (Connected())
            return true;
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
            throw QlmError(QStringLiteral("Не удалось открыть линию"), QString::fromLocal8Bit(strerror(errno)));
        socket_ = ends[0];
        SetNonBlocking(socket_);
        // The carrier takes over ends[1] and closes it in its destructor; the line closes only
        // ends[0].
        carrier_ = std::make_unique<Carrier>(ends[1], terminal_);
        arrivals_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Read);
        QObject::connect(arrivals_.get(), &QSocketNotifier::activated, this, [this] {
            const qsizetype before = arrived_.size();
            Fetch();
            // The signal carries the whole unread amount, not the increase: 3 bytes unread and 5
            // new ones give 8. When Fetch finds the far end closed, the buffer is emptied and only
            // LineLost is emitted.
            if (arrived_.size() > before)
                emit RxChar(int(arrived_.size()));
        });
        name_ = line.Text();
        // Only a real opening counts: a call on a connected line returns earlier, and closing
        // leaves the number as it is.
        ++session_;
        return true;
    }

    bool Close() override
    {
        Shut();
        return true;
    }
    bool Connected() const override { return socket_ >= 0; }

    int Write(const void* buffer, int count) override
    {
        if (!Connected())
            throw QlmError(QStringLiteral("Линия закрыта"));
        WriteAll(socket_, QByteArray(static_cast<const char*>(buffer), count));
        return count;
    }
    int Read(void* buffer, int count) override
    {
        Fetch();
        // With 10 bytes buffered and 4 asked for, 4 are taken and 6 stay for the next read; with
        // nothing buffered the result is 0, without waiting.
        const int taken = int(std::min<qsizetype>(count, arrived_.size()));
        std::memcpy(buffer, arrived_.constData(), size_t(taken));
        arrived_.remove(0, taken);
        return taken;
    }
    QByteArray Peek() override
    {
        Fetch();
        return arrived_;
    }
    QByteArray TakeStale() override
    {
        Fetch();
        return std::exchange(arrived_, {});
    }
    int Session() const override { return session_; }

private:
    void Fetch()
    {
        if (Connected() && !Drain(socket_, arrived_)) {
            // Shut comes before the signal, so a slot on LineLost already sees Connected() as
            // false.
            Shut();
            emit LineLost();
        }
    }
    void Shut()
    {
        arrivals_.reset();
        carrier_.reset();
        if (socket_ >= 0)
            ::close(socket_);
        // The -1 marks the line closed and lets Shut run again, as it does when the destructor
        // follows Close.
        socket_ = -1;
        arrived_.clear();
    }

    QString terminal_;
    QString name_;
    int socket_ = -1;
    int session_ = 0;
    QByteArray arrived_;
    std::unique_ptr<Carrier> carrier_;
    std::unique_ptr<QSocketNotifier> arrivals_;
};

} // namespace

TEST(ByteStreamLineTest, AnEngineOnALineOfItsOwnReadsADayAsOnASerialPort)
{
    // Declared before the engine, so the engine and the line it owns are destroyed while the
    // simulator still exists.
    MeterSim sim(1);
    MeterEngine engine(std::make_unique<SocketPairLine>(sim.PortPath()));
    ArchiveReadRequest day;
    day.dayMode = true;
    day.start = QDate(2014, 10, 14);
    day.startedAt = QDateTime(QDate(2015, 3, 10), QTime(12, 0));

    // The address serves this line only as its name; the terminal to reach was given to its
    // constructor.
    const ArchiveReadResult result =
        engine.ReadArchive({ParseLineAddress(QStringLiteral("pair")), DirectLink(), 1, -1}, day);

    EXPECT_EQ(result.failure, ReadFailure::None) << result.FailureText().toStdString();
    EXPECT_EQ(result.identity.serialText, QStringLiteral("12345"));
    const std::vector<ExpectedRecord> records = Hours(7008, 25);
    // The lists must match exactly and in order, so a repeated request would fail here too.
    EXPECT_EQ(sim.Requests(), IdentificationRequests() + RecordRequests(records));
    const std::vector<Row> expected = ExpectedTableOf(sim.Model(), records, DayLabels(25), QStringLiteral("За 24 ч "));
    for (int r = 1; r <= 34; ++r) {
        Row row;
        // The table is addressed by column first, then row, while the expected table is a list of
        // rows.
        for (int column = 0; column < 6; ++column)
            row.append(result.read.table.Cell(column, r));
        EXPECT_EQ(row, expected[std::size_t(r)]) << "row " << r;
    }
    EXPECT_EQ(result.read.facts.end, ReadEnd::Whole);
    EXPECT_EQ(engine.Port().Name(), QStringLiteral("pair"));

    engine.HangUp();
    EXPECT_FALSE(engine.Port().Connected());
    EXPECT_EQ(engine.Link().State(), LinkState::Closed);
}

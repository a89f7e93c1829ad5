#include "bcomport.h"
#include "form1.h"
#include "last_port.h"
#include "number_text.h"
#include "protocol/exchange_tries.h"
#include "protocol/reply_field.h"
#include "protocol/reply_progress.h"
#include "protocol/request_frames.h"
#include "qlm_error.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// After a reply the line stays quiet this long before the next request, so
// the meter's RS-485 driver can turn around: 12 ms, more than 3.5
// characters at 9600 baud.
constexpr int QuietTicks = 2;

// As much as the line's input holds.
constexpr int kLineBufferBytes = 2048;

} // namespace

void TForm1::StartupSerialPorts()
{
    // The port the meter last answered on, when it is here; else the last.
    const QList<PortEntry> ports = Ports.Ports();
    FillPortBox(*cbPort, ports, false);
    const QSignalBlocker blocker(cbPort);
    const int last = cbPort->findText(LastConnectedPort(), Qt::MatchExactly);
    cbPort->setCurrentIndex(last >= 0 ? last : int(ports.size()) - 1);
    if (ports.isEmpty())
        cbPort->setEditText(QString());
}

void TForm1::cbPortDropDown()
{
    FillPortBox(*cbPort, Ports.Ports(), true);
}

void TForm1::ChoosePort(const QString& path)
{
    Ports.Add(path);
    FillPortBox(*cbPort, Ports.Ports(), false);
    const QSignalBlocker blocker(cbPort);
    cbPort->setCurrentIndex(cbPort->findText(path, Qt::MatchExactly));
}

int TForm1::MeterNumber() const
{
    return StrToInt(e_Nomer->text());
}

std::uint8_t TForm1::AddressByte() const
{
    return AddressByteOf(MeterNumber());
}

void TForm1::Exchange(int n, int m)
{
    Exchange(n, m, FieldNeed::Any);
}

void TForm1::Exchange(int n, int /*m*/, FieldNeed need)
{
    const int size = int(S.IoBuffer.size());
    const int session = BComPort1->Session();
    // Replies of the last request's tries that may still be on their way
    // must not land in this request's wait and be taken for its answer.
    EmptyOwedLine(session);
    BComPort1->DiscardStale();
    S.FieldText.clear();
    reply_.clear();
    replyNeed_ = need;
    // The number the reply begins with; a text that is no number can never
    // be answered, and the caller's field search raises its error.
    const std::optional<int> meter = ParseInteger(e_Nomer->text());
    // Everything that arrived since the first try is judged: a late answer
    // to an earlier try of this request is its answer.
    const auto progress = [&] {
        return meter ? ReplyProgressOf(BComPort1->Peek(), *meter, need) : ReplyProgress{};
    };
    // A line that vanished answers nothing more; the read below tells why.
    const auto lineGone = [&] { return !BComPort1->Connected(); };
    const int tries = tries_.TriesFor(session, meter.value_or(-1));
    int tried = 0;
    qint64 lastWrite = 0;
    bool answered = false;
    do {
        BComPort1->Write(S.IoBuffer.data(), std::clamp(n, 0, size));
        ++tried;
        lastWrite = ticks_;
        WaitForTicks(S.WaitTicks, [&] { return lineGone() || progress().complete; });
        answered = progress().complete;
    } while (!answered && tried < tries && !lineGone() && !closing_);
    // The CR LF after the field comes within the quiet time.
    if (answered)
        WaitForTicks(QuietTicks + 1, [&] { return lineGone() || progress().ended; });

    // The whole reply, however long: the read size of the protocol table
    // would cut a reply that noise has pushed back.
    reply_.resize(kLineBufferBytes);
    reply_.truncate(BComPort1->Read(reply_.data(), int(reply_.size())));
    // A reply that came in just as the last wait ended is still an answer.
    answered = answered || (meter && FindReplyField(reply_, *meter, need));
    std::copy_n(reply_.constData(), std::min<qsizetype>(reply_.size(), size),
                reinterpret_cast<char*>(S.IoBuffer.data()));
    lastReadTick_ = ticks_;
    if (tried > 1 || !answered)
        qCDebug(lcLink).noquote() << QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")) << "tries"
                                  << QString::number(tried).rightJustified(3)
                                  << (answered ? "answered" : "unanswered");
    // A field that was no answer still tells the meter is there.
    const bool heard = answered || (meter && FindReplyField(reply_, *meter));
    if (!lineGone())
        tries_.Ended(session, meter.value_or(-1), tried, answered, heard, lastWrite, S.WaitTicks);
    if (!answered)
        return;
    // Two whole tick periods from here: a tick clock that runs all the
    // time may tick at once, one started by this wait ticks twice.
    QElapsedTimer quiet;
    quiet.start();
    const qint64 quietNs = qint64(QuietTicks) * Timer_error->interval() * 1'000'000;
    WaitForTicks(QuietTicks + 1, [&] { return quiet.nsecsElapsed() >= quietNs; });
}

void TForm1::EmptyOwedLine(int session)
{
    const qint64 until = tries_.EmptyUntil(session);
    tries_.Emptied();
    if (until == 0 || !BComPort1->Connected())
        return;
    const qint64 start = ticks_;
    qint64 lastByte = lastReadTick_;
    Emptying state = Emptying::Going;
    WaitForTicks(std::numeric_limits<int>::max(), [&] {
        if (BComPort1->DiscardStale() > 0)
            lastByte = ticks_;
        state = EmptyingAt(ticks_, start, lastByte, until, S.WaitTicks);
        return state != Emptying::Going || !BComPort1->Connected();
    });
    if (state == Emptying::Noise)
        throw QlmError(LineNoiseMessage());
}

void TForm1::Exchange(const MeterRequest& request)
{
    const auto length = std::min<std::size_t>(std::size_t(request.bytes.size()), S.IoBuffer.size());
    std::copy_n(request.bytes.constData(), length, reinterpret_cast<char*>(S.IoBuffer.data()));
    Exchange(int(length), request.replyBytes, request.need);
}

bool TForm1::ReplyField()
{
    const auto match = FindReplyField(reply_, MeterNumber(), replyNeed_);
    Call.MeterAnswered(match.has_value());
    if (!match)
        return false;
    S.FieldPos = match->pos;
    S.FieldText = match->text;
    return true;
}

void TForm1::BComPort1LineLost()
{
    if (gate_.Held() || waitDepth_ > 0) {
        lineLostInFlow_ = true;
        return;
    }
    ShowLineAfterError(true);
}

void TForm1::BComPort1RxChar()
{
    // The exchange looks at what has arrived after every pass of its wait
    // and reads it there; nothing is read on arrival.
}

#include "bcomport.h"
#include "form1.h"
#include "last_port.h"
#include "number_text.h"
#include "protocol/reply_field.h"
#include "protocol/reply_progress.h"
#include "protocol/request_frames.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace {

// After a reply the line stays quiet this long before the next request, so
// the meter's RS-485 driver can turn around: 12 ms, more than 3.5
// characters at 9600 baud.
constexpr int QuietTicks = 2;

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
    const int size = int(S.IoBuffer.size());
    // A reply that missed the last deadline may still be on its way: it must
    // not land in this request's wait and be taken for its answer.
    const int grace = pacing_.TakeGrace(BComPort1->Session());
    if (BComPort1->Connected())
        WaitForTicks(grace);
    BComPort1->DiscardStale();
    BComPort1->Write(S.IoBuffer.data(), std::clamp(n, 0, size));
    S.FieldText.clear();
    // The number the reply begins with; a text that is no number can never
    // be answered, and the caller's field search raises its error.
    const std::optional<int> meter = ParseInteger(e_Nomer->text());
    const auto progress = [&] {
        return meter ? ReplyProgressOf(BComPort1->Peek(), *meter) : ReplyProgress{};
    };
    // A line that vanished answers nothing more; the read below tells why.
    const auto lineGone = [&] { return !BComPort1->Connected(); };
    WaitForTicks(S.WaitTicks, [&] { return lineGone() || progress().complete; });
    if (progress().complete) {
        // The CR LF after the field comes within the quiet time.
        WaitForTicks(QuietTicks + 1, [&] { return lineGone() || progress().ended; });
        BComPort1->Read(S.IoBuffer.data(), std::clamp(m, 0, size));
        // Two whole tick periods from here: a tick clock that runs all the
        // time may tick at once, one started by this wait ticks twice.
        QElapsedTimer quiet;
        quiet.start();
        const qint64 quietNs = qint64(QuietTicks) * Timer_error->interval() * 1'000'000;
        WaitForTicks(QuietTicks + 1, [&] { return quiet.nsecsElapsed() >= quietNs; });
        return;
    }
    if (!lineGone())
        pacing_.OweGrace(BComPort1->Session(), S.WaitTicks);
    // Whatever arrives later, or beyond m bytes, is stale for the next request.
    BComPort1->Read(S.IoBuffer.data(), std::clamp(m, 0, size));
}

void TForm1::Exchange(const MeterRequest& request)
{
    const auto length = std::min<std::size_t>(std::size_t(request.bytes.size()), S.IoBuffer.size());
    std::copy_n(request.bytes.constData(), length, reinterpret_cast<char*>(S.IoBuffer.data()));
    Exchange(int(length), request.replyBytes);
}

bool TForm1::ReplyField()
{
    const auto match = FindReplyField(S.IoBuffer, MeterNumber());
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

#include "bcomport.h"
#include "form1.h"
#include "last_port.h"
#include "meter_line.h"
#include "meter_link.h"
#include "number_text.h"
#include "protocol/reply_field.h"
#include "protocol/reply_wait.h"
#include "reply_wait_setting.h"
#include "protocol/request_frames.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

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
    const QByteArray request(reinterpret_cast<const char*>(S.IoBuffer.data()),
                             std::clamp(n, 0, int(S.IoBuffer.size())));
    // The number the reply begins with; a text that is no number can never
    // be answered, and the caller's field search raises its error.
    const std::optional<int> meter = ParseInteger(e_Nomer->text());
    const LineReply reply = line_->Exchange(request, meter, need, S.WaitTicks, [this, need] {
        S.FieldText.clear();
        reply_.clear();
        replyNeed_ = need;
    });
    reply_ = reply.bytes;
    std::copy_n(reply_.constData(), std::min<qsizetype>(reply_.size(), qsizetype(S.IoBuffer.size())),
                reinterpret_cast<char*>(S.IoBuffer.data()));
}

int TForm1::TriesAgain() const
{
    return line_->TriesAgain();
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
    link_->MeterAnswered(match.has_value());
    if (!match)
        return false;
    S.FieldPos = match->pos;
    S.FieldText = match->text;
    return true;
}

void TForm1::BComPort1LineLost()
{
    if (gate_.Held() || line_->Waiting()) {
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

int TForm1::LinkWaitTicks(int linkTicks) const
{
    const int raisedMs = ReplyWaitMs >= 0 ? ReplyWaitMs : ReplyWaitSettingMs();
    return ReplyWaitTicks(linkTicks, raisedMs, Timer_error->interval());
}

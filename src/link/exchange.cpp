#include "bcomport.h"
#include "form1.h"
#include "last_port.h"
#include "number_text.h"
#include "protocol/reply_field.h"
#include "protocol/request_frames.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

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
    const int size = int(S.IoBuffer.size());
    BComPort1->Write(S.IoBuffer.data(), std::clamp(n, 0, size));
    S.FieldText.clear();
    WaitForTicks(S.WaitTicks);
    // Whatever arrives later, or beyond m bytes, comes first in the next read.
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
    if (!match)
        return false;
    S.FieldPos = match->pos;
    S.FieldText = match->text;
    return true;
}

void TForm1::BComPort1RxChar()
{
    // Replies are read after each wait, never on arrival.
}

#include "bcomport.h"
#include "form1.h"
#include "last_port.h"
#include "meter_engine.h"
#include "meter_line.h"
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

void TForm1::BComPort1LineLost()
{
    if (gate_.Held() || Line().Waiting()) {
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

#include "bcomport.h"
#include "form1.h"
#include "number_text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

void TForm1::StartupSerialPorts()
{
    const QStringList ports = TBComPort::ListSerialPorts();
    const QSignalBlocker blocker(cbPort);
    cbPort->clear();
    cbPort->addItems(ports);
    cbPort->setCurrentIndex(int(ports.size()) - 1);
    if (ports.isEmpty())
        cbPort->setEditText(QString());
}

int TForm1::MeterNumber() const
{
    return StrToInt(e_Nomer->text());
}

std::uint8_t TForm1::AddressByte() const
{
    return std::uint8_t(MeterNumber() + 127);
}

void TForm1::Exchange(int n, int m)
{
}

bool TForm1::ReplyField()
{
    return false;
}

void TForm1::BComPort1RxChar()
{
    // Replies are read after each wait, never on arrival.
}

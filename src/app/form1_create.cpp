#include "form1.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

void TForm1::FormCreate()
{
    // A step that fails shows its message and the next step still runs: with
    // no default printer or no phone book yet, the window is still whole.
    Guard([this] { StartupPrinters(); });
    Guard([this] { StartupSerialPorts(); });
    Guard([this] { e1_DATA->setText(QStringLiteral("COM_порт закрыт")); });
    // Numbers are read and written with "." whatever the user's locale.
    Guard([] { QLocale::setDefault(QLocale::c()); });
    Guard([this] {
        SetEnabled(ButtonM, false);
        SetEnabled(ButtonS, false);
        SetEnabled(e_Nomer, false);
    });
    Guard([this] { StartupPhoneBook(); });
    Guard([this] { StartupTableHeadings(); });
    Guard([this] { StartupPeriod(); });
    // The tick clock runs only while a wait runs (meter_line.h).
}

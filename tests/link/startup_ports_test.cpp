#include "bcomport.h"
#include "form_fixture.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {
class StartupPortsTest : public FormFixture {};
} // namespace

// Whatever ports this machine has: all of them, in the list's order, and
// the last one chosen; none leaves the box empty with nothing chosen.
TEST_F(StartupPortsTest, ThePortBoxHoldsTheSystemsPortsWithTheLastChosen)
{
    TForm1& form = StartForm();
    const QStringList ports = TBComPort::ListSerialPorts();
    QStringList items;
    for (int i = 0; i < form.cbPort->count(); ++i)
        items.append(form.cbPort->itemText(i));
    EXPECT_EQ(items, ports);
    EXPECT_EQ(form.cbPort->currentIndex(), int(ports.size()) - 1);
    EXPECT_EQ(form.cbPort->currentText(), ports.isEmpty() ? QString() : ports.last());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

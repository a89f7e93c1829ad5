// The window's address box, which names the meter each request goes to.

#include "form_fixture.h"
#include "qlm_error.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include <gtest/gtest.h>

class AddressBoxTest : public FormFixture {};

// Every request takes its address from the box as it reads when it is written.
TEST_F(AddressBoxTest, TheBoxGivesTheAddressByteOrAConversionError)
{
    TForm1& form = StartForm();
    const auto set = [&form](const QString& text) {
        const QSignalBlocker blocker(form.e_Nomer);
        form.e_Nomer->setText(text);
    };
    set(QStringLiteral("2"));
    EXPECT_EQ(form.AddressByte(), 0x81);
    set(QStringLiteral("31"));
    EXPECT_EQ(form.AddressByte(), 0x9E);
    set(QStringLiteral("1a"));
    try {
        form.AddressByte();
        FAIL() << "no error";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("\"1a\" не является целым числом"));
    }
}

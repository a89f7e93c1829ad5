// What the window shows can be read: the direction buttons on their aqua
// frame, the identification values of the disabled boxes, and why the read
// buttons are disabled after start-up.

#include "form_fixture.h"
#include "widgets/up_down.h"

#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>

namespace {

class LegibilityTest : public FormFixture {};

struct Pixels {
    int white = 0;   // the window's white text
    int aqua = 0;    // the frame's colour, as the style tints it
    int darkest = 255;
};

// The widget as the window shows it, whatever lies under it.
Pixels Count(QWidget* widget)
{
    QWidget* window = widget->window();
    const QImage image = window->grab(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())).toImage();
    Pixels pixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            pixels.white += colour.red() > 240 && colour.green() > 240 && colour.blue() > 240;
            pixels.aqua += colour.red() < 60 && colour.green() > 200 && colour.blue() > 200;
            // The text, inside the box's frame.
            if (x >= 4 && y >= 4 && x < image.width() - 4 && y < image.height() - 4)
                pixels.darkest = std::min(pixels.darkest, colour.lightness());
        }
    }
    return pixels;
}

} // namespace

// Enabled, the direction buttons are aqua with the window's white text;
// disabled, their text takes another tone, so the two states differ.
TEST_F(LegibilityTest, TheDirectionButtonsAreAquaWithWhiteText)
{
    TForm1& form = StartForm();
    form.show();
    for (QRadioButton* radio : {form.RadioButton1, form.RadioButton2}) {
        SCOPED_TRACE(radio->text().toStdString());
        radio->setChecked(false); // the indicator's white dot aside
        const Pixels enabled = Count(radio);
        EXPECT_GT(enabled.aqua, radio->width() * radio->height() / 2);
        // The indicator's white circle is there in both states; the text
        // adds white only while enabled.
        radio->setEnabled(false);
        const Pixels disabled = Count(radio);
        radio->setEnabled(true);
        EXPECT_GT(disabled.aqua, radio->width() * radio->height() / 2);
        EXPECT_GT(enabled.white, disabled.white + 20);
    }
}

// The identification boxes stay disabled, their values in the normal text
// colour rather than a placeholder's grey.
TEST_F(LegibilityTest, TheIdentificationValuesAreDrawnInTheNormalTextColour)
{
    TForm1& form = StartForm();
    form.show();
    QLineEdit reference(QStringLiteral("12345"), &form);
    reference.setGeometry(form.nomerqlm->geometry());
    reference.setFont(form.nomerqlm->font());
    reference.show();
    const int normal = Count(&reference).darkest;
    for (QLineEdit* box : {form.nomerqlm, form.diameter, form.e_DATA, form.NMEST}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_FALSE(box->isEnabled());
        box->setText(QStringLiteral("12345"));
        EXPECT_LE(Count(box).darkest, normal + 20);
    }
    QLineEdit grey(QStringLiteral("12345"), &form); // what a disabled box draws by default
    grey.setGeometry(form.nomerqlm->geometry());
    grey.setFont(form.nomerqlm->font());
    grey.setEnabled(false);
    grey.show();
    EXPECT_GT(Count(&grey).darkest, normal + 20); // the measure tells the two apart
}

// Until the period is touched the read buttons are disabled and say why.
TEST_F(LegibilityTest, TheDisabledReadButtonsSayWhy)
{
    TForm1& form = StartForm();
    form.show();
    const QString why = QStringLiteral("Выберите период отчета");
    for (QPushButton* button : {form.ButtonM, form.ButtonS}) {
        ASSERT_FALSE(button->isEnabled());
        EXPECT_EQ(button->toolTip(), why);
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(button, &help);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), why);
        QToolTip::hideText();
    }
    form.UpDown4->Click(true); // any change of the period
    for (QPushButton* button : {form.ButtonM, form.ButtonS}) {
        EXPECT_TRUE(button->isEnabled());
        EXPECT_TRUE(button->toolTip().isEmpty());
    }
}

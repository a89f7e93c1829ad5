// Up and Down in the period's boxes step them as their spinners do.

#include "form_fixture.h"
#include "widgets/up_down.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <vector>

namespace {

class PeriodKeysTest : public FormFixture {};

struct Step {
    const char* box;
    const char* spinner;
    bool up;
};

// What the period shows after a step.
QStringList PeriodState(const TForm1& form)
{
    return {form.cas_poyas->text(), form.den31->text(), form.mes12->text(), form.god->text(),
            form.e_DATA->text(),    form.NMEST->text(), QString::number(form.HourIndex()),
            QString::number(form.ButtonM->isEnabled())};
}

} // namespace

// The same steps by keyboard in one window and by spinner clicks in another
// leave both windows alike after every step, the wraps of the hour and the
// month at their ends included.
TEST_F(PeriodKeysTest, UpAndDownInAPeriodBoxClickItsSpinner)
{
    const std::vector<Step> steps = {
        {"cas_poyas", "UpDown5", false}, // hour 0 down wraps
        {"cas_poyas", "UpDown5", true},  {"cas_poyas", "UpDown5", true},
        {"den31", "UpDown4", false},     {"den31", "UpDown4", true},   {"den31", "UpDown4", true},
        {"mes12", "UpDown3", false},     {"mes12", "UpDown3", false},  {"mes12", "UpDown3", true},
        {"god", "UpDown2", true},        {"god", "UpDown2", false},    {"god", "UpDown2", false},
    };
    TForm1& keyed = StartForm();
    TForm1 clicked;
    clicked.ShowErrorMessage = [this](const QString& text) { errors_.append(text); };
    clicked.Now = [this] { return now_; };
    clicked.FormCreate();

    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i << ": " << step.box << (step.up ? " up" : " down"));
        auto* box = keyed.findChild<QLineEdit*>(QString::fromLatin1(step.box));
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, step.up ? Qt::Key_Up : Qt::Key_Down);
        clicked.findChild<TUpDown*>(QString::fromLatin1(step.spinner))->Click(step.up);
        ASSERT_EQ(PeriodState(keyed), PeriodState(clicked));
    }
    EXPECT_NE(PeriodState(keyed)[0], QStringLiteral("0")); // the keys did move the period
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// While a flow holds the window the spinners are disabled, and so are the keys.
TEST_F(PeriodKeysTest, NoStepWhileTheSpinnerIsDisabled)
{
    TForm1& form = StartForm();
    const QStringList before = PeriodState(form);
    {
        FlowLock flow(form.Gate());
        ASSERT_FALSE(form.UpDown4->isEnabled());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QCoreApplication::sendEvent(form.den31, &press); // past the disabled box, as a filter sees it
    }
    EXPECT_EQ(PeriodState(form), before);
}

// The meter's current readings, shown one after another in Edit1.

#include "current_readings.h"
#include "form1.h"
#include "meter_engine.h"
#include "link/link_choice.h"
#include "scope_guard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int ShowTicks = 200;

} // namespace

void TForm1::Button1Click()
{
    FlowLock flow(gate_);
    // A number that cannot be dialled leaves the line as it is.
    LinkChoiceOf(telefon->currentText()).CheckDialable();
    Reconnect();

    const auto setButtons = [this](bool enabled) {
        for (QWidget* button : {ButtonM, ButtonS, Button1, Button2})
            SetEnabled(button, enabled);
    };
    // An error ends the run, but the buttons must come back.
    OnError buttonsBack([&] { setButtons(true); });
    setButtons(false);

    for (const CurrentReading& reading : CurrentReadings()) {
        const std::optional<QString> field = engine_->AskReading(reading.index);
        if (!field) {
            Edit1->setText(ReadingsUnansweredText);
            setButtons(true);
            return;
        }
        Edit1->setText(CurrentReadingText(reading, *field));
        WaitForTicks(ShowTicks);
    }
    setButtons(true);
    Edit1->clear();
}

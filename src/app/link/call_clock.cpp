/*
 * Runs two timers for a window's modem call: one refreshes the call text in a tool tip each
 * second, the other hangs up a call left idle. Changes of the gate's held state drive both: taking
 * the gate stops the idle countdown, and releasing it starts a new one if a call is up.
 */
#include "call_clock.h"

#include "form1.h"
#include "program_settings.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

double IdleHangUpMinutes()
{
    const QSettings settings = ProgramSettings();
    bool ok = false;
    const double minutes = settings.value(QLatin1String(IdleHangUpKey)).toDouble(&ok);
    // A value that is missing, is no number, or reads as infinity or NaN gives the default.
    return ok && std::isfinite(minutes) ? minutes : DefaultIdleHangUpMinutes;
}

namespace {

class CallClock : public QObject {
public:
    explicit CallClock(TForm1& form) : QObject(&form), form_(form)
    {
        setObjectName(QStringLiteral("CallClock"));
        // Ticks only while a flow runs or a call is up: an idle window
        // without a call wakes for nothing.
        second_.setInterval(1000);
        connect(&second_, &QTimer::timeout, this, [this] { Tick(); });
        idle_.setSingleShot(true);
        connect(&idle_, &QTimer::timeout, this, [this] { HangUpIdle(); });
        // If the gate calls back after this object is deleted, the guarded pointer is null and
        // nothing happens.
        QPointer<CallClock> self(this);
        form.Gate().OnHeldChanged([self](bool held) {
            if (self)
                self->HeldChanged(held);
        });
    }

private:
    void HeldChanged(bool held)
    {
        Tick();
        idle_.stop();
        if (held) {
            second_.start();
            return;
        }
        // Read again at each release, so a changed setting counts from the next countdown.
        const double minutes = IdleHangUpMinutes();
        // Minutes become milliseconds, 2.5 giving 150000, capped at the largest int because
        // converting a larger double is undefined.
        if (form_.CallUp() && minutes > 0)
            idle_.start(int(std::min(minutes * 60'000.0, double(std::numeric_limits<int>::max()))));
    }

    void Tick()
    {
        form_.e1_DATA->setToolTip(form_.CallText());
        if (!form_.CallUp() && !form_.Gate().Held())
            second_.stop();
        else if (!second_.isActive())
            second_.start();
    }

    void HangUpIdle()
    {
        // A flow that started since has its own use of the call.
        if (form_.Gate().Held() || !form_.CallUp())
            return;
        form_.Guard([this] { form_.btnDisconnectClick(); });
    }

    TForm1& form_;
    QTimer second_;
    QTimer idle_;
};

} // namespace

void AttachCallClock(TForm1& form)
{
    new CallClock(form);
}

#include "call_clock.h"

#include "flow_lock.h"
#include "form1.h"
#include "link_state.h"
#include "meter_engine.h"
#include "meter_line.h"
#include "meter_link.h"
#include "program_settings.h"
#include "protocol/modem_call.h"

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
        // A call that ended under the program says so in the link status.
        connect(&form.Engine().Link(), &MeterLink::CallEnded, this, [this] {
            form_.e1_DATA->setText(LinkReachText(LinkReach::CallLost));
            Tick();
        });
        // The read's call is dialled again: the status says so until the dial's own steps.
        connect(&form.Engine(), &MeterEngine::Redialling, this, [this](int attempt, int redials, int) {
            form_.e1_DATA->setText(RedialText(attempt, redials));
        });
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
        const double minutes = IdleHangUpMinutes();
        if ((form_.CallUp() || ConnectionHeld()) && minutes > 0)
            idle_.start(int(std::min(minutes * 60'000.0, double(std::numeric_limits<int>::max()))));
    }

    void Tick()
    {
        const bool held = form_.Gate().Held();
        // A call that ended while nothing used it is told within the second.
        if (!held && form_.CallUp() && form_.Engine().Line().CheckCall())
            form_.Engine().Link().CallLost();
        form_.e1_DATA->setToolTip(form_.CallText());
        // Between flows the status says the call is up and for how long:
        // calls are billed. A flow shows its own steps.
        // A meter silent through the call keeps its word in the status.
        if (!held && form_.CallUp() && form_.Engine().Link().Reach() == LinkReach::MeterAnswered)
            form_.e1_DATA->setText(form_.CallStatus());
        if (!form_.CallUp() && !form_.Gate().Held())
            second_.stop();
        else if (!second_.isActive())
            second_.start();
    }

    // A connection held between reads (a converter's, over TCP) with no
    // modem call on it.
    bool ConnectionHeld() const
    {
        ByteLine& port = form_.Engine().Port();
        return port.HeldAcrossReads() && port.Connected() && !form_.CallUp();
    }

    void HangUpIdle()
    {
        if (form_.Gate().Held())
            return;
        if (ConnectionHeld()) {
            CloseIdleConnection();
            return;
        }
        // A flow that started since has its own use of the call.
        if (!form_.CallUp())
            return;
        const double minutes = IdleHangUpMinutes();
        form_.Guard([this] { form_.btnDisconnectClick(); });
        if (form_.CallUp())
            return; // the hang-up failed: its error was shown
        // Nothing of the meter stays beside a line that no longer reaches it.
        form_.ClearMeterBoxes();
        form_.e1_DATA->setText(IdleHangUpText(minutes));
    }

    // An idle connection is closed quietly, with no modem's commands on the
    // line: a converter that serves one client is free for another, and the
    // next read connects anew.
    void CloseIdleConnection()
    {
        const double minutes = IdleHangUpMinutes();
        form_.Guard([this] {
            FlowLock flow(form_.Gate());
            form_.Engine().Link().Close();
        });
        if (form_.Engine().Port().Connected())
            return;
        form_.ShowDisconnected();
        form_.ClearMeterBoxes();
        form_.e1_DATA->setText(QStringLiteral("соединение закрыто: простой %1 мин").arg(QString::number(minutes, 'g', 6)));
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

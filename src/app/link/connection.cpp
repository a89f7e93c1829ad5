// Connecting (directly, through a GPRS link or by dialling a GSM modem),
// identifying the meter, changing its address and disconnecting.

#include "bcomport.h"
#include "meter_engine.h"
#include "protocol/modem_call.h"
#include "form1.h"
#include "link/link_choice.h"
#include "meter_link.h"
#include "qlm_error.h"
#include "scope_guard.h"
#include "widgets/up_down.h"

#include <QComboBox>
#include <QLineEdit>

#include <utility>

MeterReach TForm1::ReachInBoxes() const
{
    // The address is asked of the box at each request (SetAddressSource).
    return MeterReach{ParseLineAddress(cbPort->currentText()), LinkChoiceOf(telefon->currentText()), 1, ReplyWaitMs};
}

void TForm1::btnConnectClick()
{
    FlowLock flow(gate_);
    // A number that cannot be dialled is refused before the line is touched.
    LinkChoiceOf(telefon->currentText()).CheckDialable();
    const ConnectResult result = engine_->ConnectAnew(ReachInBoxes());
    ShowConnect(result);
    // The status says the meter did not answer; the message what the line saw.
    if (result.failure == ReadFailure::MeterSilent)
        throw QlmError(result.FailureText());
}

void TForm1::ShowConnect(const ConnectResult& result)
{
    switch (result.failure) {
    case ReadFailure::DialCancelled:
        // Hung up as Disconnect does; the flow that connects ends.
        ShowDisconnected();
        throw FlowCancelled();
    case ReadFailure::ModemNotConnected:
        SetEnabled(btnConnect, false);
        SetEnabled(cbPort, false);
        SetEnabled(btnDisconnect, true);
        return;
    default:
        result.RaiseError();
    }
}

void TForm1::ShowLinkReady()
{
    SetEnabled(btnConnect, false);
    SetEnabled(cbPort, false);
    SetEnabled(btnDisconnect, true);
    SetEnabled(e_Nomer, true);
}

void TForm1::ShowMeterAnswered(const SerialAnswer& serial)
{
    e1_DATA->setText(LinkReachText(LinkReach::MeterAnswered));
    nomerqlm->setText(serial.text);
    diameter->setText(QStringLiteral(" ")); // until this meter gives its own
}

void TForm1::ShowMeterUnidentified()
{
    // Nothing of the meter identified before may stand beside this one.
    e1_DATA->setText(LinkReachText(LinkReach::MeterSilent));
    nomerqlm->setText(QStringLiteral("0000"));
    diameter->setText(QStringLiteral(" "));
    e_DATA->setText(QStringLiteral(" "));
}

void TForm1::ShowArchiveState(const QString& text)
{
    SetHourIndex(0);
    if (!text.isEmpty())
        e_DATA->setText(text);
}

void TForm1::e_NomerChange()
{
    // Keys typed into the box while its address change runs stay in it; the
    // change takes them up when it ends. Only the program's own "1" for an
    // emptied box runs a change inside the change.
    const bool setByProgram = std::exchange(addressSetByProgram_, false);
    if (addressChanging_ && !setByProgram)
        return;
    const bool outerChanging = std::exchange(addressChanging_, true);
    ScopeExit changeEnds([this, outerChanging] { addressChanging_ = outerChanging; });
    // The box stays usable as the flow's own control, so what is typed
    // during the identification's waits is kept.
    FlowLock flow(gate_, e_Nomer);
    // An address change that ends by an error must not leave the spinner dead.
    OnError spinnerBack([this] { SetEnabled(UpDown1, true); });
    QString identified;
    do {
        SetEnabled(UpDown1, false);
        if (e_Nomer->text().isEmpty()) {
            addressSetByProgram_ = true;
            e_Nomer->setText(QStringLiteral("1")); // identifies address 1 in a run of its own first
            addressSetByProgram_ = false;
        }
        identified = e_Nomer->text();
        const ConnectResult result = engine_->Identify(IdentifyForm::AddressChange);
        result.RaiseError();
        SetEnabled(UpDown1, true);
        // Typed meanwhile: the address in the box is the one to identify.
    } while (e_Nomer->text() != identified);
}

void TForm1::UpDown1MouseUp()
{
    FlowLock flow(gate_);
    btnConnectClick();
    e_Nomer->setText(QString::number(UpDown1->Position()));
}

void TForm1::ShowLinkState(LinkState state)
{
    // Disconnect stays usable while the modem dials; nothing else does.
    const bool dialling = state == LinkState::Dialling;
    if (dialling)
        e1_DATA->setText(QStringLiteral("модем соединяется"));
    if (dialling != dialShown_) {
        dialShown_ = dialling;
        btnDisconnect->setEnabled(dialling);
    }
}

void TForm1::btnDisconnectClick()
{
    if (engine_->Dialling()) {
        // The dial ends at once and hangs up itself, outside this click.
        engine_->CancelDial();
        btnDisconnect->setEnabled(false);
        return;
    }
    // Its wait lets events in; nothing may open or use the line meanwhile.
    FlowLock flow(gate_);
    if (engine_->Disconnect())
        ShowDisconnected();
}

void TForm1::ShowDisconnected()
{
    SetEnabled(btnConnect, true);
    SetEnabled(cbPort, true);
    SetEnabled(btnDisconnect, false);
    SetEnabled(e_Nomer, false);
    e1_DATA->setText(QStringLiteral("COM_порт закрыт"));
    e_DATA->setText(QStringLiteral(" "));
}

ConnectResult TForm1::Reconnect()
{
    ConnectResult result = engine_->Connect(ReachInBoxes());
    ShowConnect(result);
    return result;
}

bool TForm1::CallUp() const
{
    return engine_->Link().CallUp();
}

QString TForm1::CallText() const
{
    return CallUp() ? CallDurationText(engine_->Link().CallSince().secsTo(Now())) : QString();
}

QString TForm1::CallStatus() const
{
    return CallUp() ? CallStatusText(engine_->Link().CallSince().secsTo(Now())) : QString();
}

void TForm1::ClearMeterBoxes()
{
    nomerqlm->setText(QStringLiteral("0000"));
    diameter->setText(QStringLiteral(" "));
    e_DATA->setText(QStringLiteral(" "));
}

void TForm1::ShowLineAfterError(bool lineWasUp)
{
    if (engine_->Port().Connected() || closing_)
        return;
    // Connect and the port box come back, so another port can be chosen.
    SetEnabled(btnConnect, true);
    SetEnabled(cbPort, true);
    e1_DATA->setText(QStringLiteral("COM_порт закрыт"));
    if (!lineWasUp)
        return; // closed all along (a Disconnect or Connect that found no line): nothing else changed
    // The line that was up is gone: the window is as after Disconnect, not
    // connected to the meter it identified last.
    SetEnabled(btnDisconnect, false);
    SetEnabled(e_Nomer, false);
    e_DATA->setText(QStringLiteral(" "));
}

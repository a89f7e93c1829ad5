// Connecting (directly, through a GPRS link or by dialling a GSM modem),
// identifying the meter, changing its address and disconnecting.

#include "bcomport.h"
#include "meter_identity.h"
#include "meter_line.h"
#include "meter_link.h"
#include "form1.h"
#include "last_port.h"
#include "link_waits.h"
#include "link/link_choice.h"
#include "protocol/reply_progress.h"
#include "protocol/request_frames.h"
#include "scope_guard.h"
#include "widgets/up_down.h"

#include <QComboBox>
#include <QLineEdit>

#include <exception>
#include <optional>
#include <utility>

void TForm1::btnConnectClick()
{
    FlowLock flow(gate_);
    // A number that cannot be dialled is refused before the line is touched.
    const LinkChoice link = LinkChoiceOf(telefon->currentText());
    const std::optional<QString> number = link.Dials() ? std::optional<QString>(link.Number()) : std::nullopt;
    S.WaitTicks = LinkWaitTicks(DirectWaitTicks);
    // A modem's answers may come seconds after the request, a direct line's not.
    line_->SetReplyLimit(link.ThroughModem() ? LineDelay::ModemLimitMs : LineDelay::DirectLimitMs);
    link_->Open(ParseLineAddress(cbPort->currentText()));
    lineOpenedInHandler_ = true;
    WaitForTicks(S.WaitTicks);

    if (number) {
        const DialResult result = link_->Dial(*number, DialWaitTicks, Now());
        if (result.cancelled) {
            // Hang up as Disconnect does, then end the flow that connects.
            btnDisconnectClick();
            throw FlowCancelled();
        }
        if (result.answer != DialAnswer::Connect) {
            e1_DATA->setText(LinkReachText(LinkReach::ModemNotConnected));
            SetEnabled(btnConnect, false);
            SetEnabled(cbPort, false);
            SetEnabled(btnDisconnect, true);
            return;
        }
        e1_DATA->setText(QStringLiteral("модем соединился"));
        S.WaitTicks = LinkWaitTicks(ModemWaitTicks);
    } else if (link.ThroughModem()) {
        // Both GPRS links need the modem's longer reply wait.
        S.WaitTicks = LinkWaitTicks(ModemWaitTicks);
    }
    SetEnabled(btnConnect, false);
    SetEnabled(cbPort, false);
    SetEnabled(btnDisconnect, true);
    SetEnabled(e_Nomer, true);
    Identify(IdentifyForm::Connect);
}

void TForm1::Identify(IdentifyForm form)
{
    const bool addressChange = form == IdentifyForm::AddressChange;
    S.SerialAnswer.clear();
    link_->BeginIdentify();
    const int errorsBefore = std::uncaught_exceptions();
    ScopeExit identified([this, errorsBefore] {
        if (std::uncaught_exceptions() > errorsBefore)
            link_->BreakOffIdentify();
        else
            link_->EndIdentify(!S.SerialAnswer.isEmpty());
    });

    // Each request goes to the address the box shows when it is written.
    const std::optional<SerialAnswer> serial = AskSerialNumber(*line_, *link_, MeterNumber(), S.WaitTicks);
    if (!serial) {
        ShowMeterUnidentified();
        if (addressChange)
            SetEnabled(UpDown1, true);
        return;
    }
    e1_DATA->setText(LinkReachText(LinkReach::MeterAnswered));
    RememberConnectedPort(BComPort1->Port());
    S.SerialAnswer = serial->field;
    S.NumberText = serial->text;
    nomerqlm->setText(S.NumberText);

    diameter->setText(QStringLiteral(" ")); // until this meter gives its own
    IdentifyDiameter();
    SetHourIndex(0);
    S.RecordNo = 0;

    const QString archive = AskArchiveState(*line_, *link_, MeterNumber(), S.WaitTicks);
    if (!archive.isEmpty())
        e_DATA->setText(archive);
    if (archive == NoArchiveText) {
        if (addressChange)
            SetEnabled(UpDown1, true);
        return;
    }
    if (addressChange) {
        IdentifyDiameter();
        SetEnabled(UpDown1, true);
    }
}

void TForm1::ShowMeterUnidentified()
{
    // Nothing of the meter identified before may stand beside this one.
    e1_DATA->setText(LinkReachText(LinkReach::MeterSilent));
    nomerqlm->setText(QStringLiteral("0000"));
    diameter->setText(QStringLiteral(" "));
    e_DATA->setText(QStringLiteral(" "));
}

void TForm1::IdentifyDiameter()
{
    // No answer, or no number: what the box shows stays.
    const std::optional<QString> value = AskDiameter(*line_, *link_, MeterNumber(), S.WaitTicks);
    if (!value)
        return;
    S.NumberText = *value;
    diameter->setText(S.NumberText);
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
        Identify(IdentifyForm::AddressChange);
        // Typed meanwhile: the address in the box is the one to identify.
    } while (e_Nomer->text() != identified);
}

void TForm1::UpDown1MouseUp()
{
    FlowLock flow(gate_);
    if (link_->Close())
        btnConnectClick();
    e_Nomer->setText(QString::number(UpDown1->Position()));
}

bool TForm1::Dialling() const
{
    return link_->State() == LinkState::Dialling;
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
    if (Dialling()) {
        // The dial ends at once and hangs up itself, outside this click.
        link_->CancelDial();
        btnDisconnect->setEnabled(false);
        return;
    }
    // Its wait lets events in; nothing may open or use the line meanwhile.
    FlowLock flow(gate_);
    if (HangUpCall()) {
        SetEnabled(btnConnect, true);
        SetEnabled(cbPort, true);
        SetEnabled(btnDisconnect, false);
        SetEnabled(e_Nomer, false);
        e1_DATA->setText(QStringLiteral("COM_порт закрыт"));
        e_DATA->setText(QStringLiteral(" "));
    }
}

bool TForm1::HangUpCall()
{
    return link_->HangUp(EscapeWaitTicks);
}

void TForm1::Reconnect()
{
    const LinkChoice link = LinkChoiceOf(telefon->currentText());
    if (link.Dials()) {
        if (link_->CallCarries(cbPort->currentText(), link.Number())) {
            // The call is up: no dial, only the meter is asked who it is.
            Identify(IdentifyForm::Connect);
            if (!S.SerialAnswer.isEmpty())
                return;
        }
        // The call may still be up under a silent meter: a dial command must
        // not go into it, so it is hung up before the dial.
        if (CallUp())
            HangUpCall();
    }
    if (link_->Close())
        btnConnectClick();
}

bool TForm1::CallUp() const
{
    return link_->CallUp();
}

QString TForm1::CallText() const
{
    return CallUp() ? CallDurationText(link_->CallSince().secsTo(Now())) : QString();
}

void TForm1::ShowLineAfterError(bool lineWasUp)
{
    if (BComPort1->Connected() || closing_)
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

#include "scan_menu.h"

#include "byte_line.h"
#include "form1.h"
#include "line_scan.h"
#include "link/link_choice.h"
#include "meter_engine.h"
#include "scan_dialog.h"
#include "scope_guard.h"
#include "widgets/up_down.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>

namespace {

class ScanMenu : public QObject {
public:
    explicit ScanMenu(TForm1& form) : QObject(&form), form_(form)
    {
        setObjectName(QStringLiteral("ScanMenu"));
        action_ = new QAction(QStringLiteral("Найти счётчики на линии…"), form.GroupBox3);
        action_->setObjectName(QStringLiteral("actionScanLine"));
        form.GroupBox3->addAction(action_);
        form.GroupBox3->setContextMenuPolicy(Qt::ActionsContextMenu);
        connect(action_, &QAction::triggered, this, [this] { form_.Guard([this] { Scan(); }); });
        QPointer<ScanMenu> self(this);
        form.Gate().OnHeldChanged([self](bool held) {
            if (self)
                self->action_->setEnabled(!held);
        });
        // Closing the window stops a scan under way, as "Стоп" does.
        form.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &form_ && event->type() == QEvent::Close && scan_)
            scan_->Stop();
        return false;
    }

private:
    ScanDialog& Dialog()
    {
        if (!dialog_) {
            dialog_ = new ScanDialog(&form_);
            dialog_->setWindowModality(Qt::WindowModal);
            connect(dialog_, &ScanDialog::StopPressed, this, [this] {
                if (scan_)
                    scan_->Stop();
            });
            connect(dialog_, &ScanDialog::Chosen, this, [this](int address) { Choose(address); });
        }
        return *dialog_;
    }

    void Scan()
    {
        if (form_.Gate().Held() || scan_)
            return;
        FlowLock flow(form_.Gate());
        // A number that cannot be dialled leaves the line as it is.
        LinkChoiceOf(form_.telefon->currentText()).CheckDialable();
        ScanDialog& dialog = Dialog();
        dialog.Begin();
        dialog.show();
        LineScan scan(form_.Engine());
        scan_ = &scan;
        ScopeExit scanEnds([this] { scan_ = nullptr; });
        connect(&scan, &LineScan::Asking, &dialog, &ScanDialog::ShowAsking);
        connect(&scan, &LineScan::MeterFound, &dialog, &ScanDialog::ShowFound);
        connect(&scan, &LineScan::DiameterFound, &dialog, &ScanDialog::ShowDiameter);
        const LineScanResult result = scan.Run(form_.ReachInBoxes());
        dialog.End(result);
        ShowMeterInAddressBox(result);
        // The window shows the link as a connect leaves it: a modem that did
        // not connect, a dial cancelled, the line's own error.
        ConnectResult link;
        link.failure = result.failure;
        link.message = result.message;
        link.detail = result.detail;
        form_.ShowConnect(link);
    }

    // The link is up now: the window tells what the scan heard of the meter
    // at the address in the box, as an identification there would have.
    void ShowMeterInAddressBox(const LineScanResult& result)
    {
        if (!form_.Engine().Port().Connected() || result.failure != ReadFailure::None)
            return;
        bool isNumber = false;
        const int address = form_.e_Nomer->text().toInt(&isNumber);
        if (!isNumber || address < 1 || address > result.lastAsked)
            return; // not asked: nothing is known of it
        for (const ScannedMeter& meter : result.meters) {
            if (meter.address == address) {
                form_.e1_DATA->setText(LinkReachText(LinkReach::MeterAnswered));
                form_.nomerqlm->setText(meter.serialText);
                form_.diameter->setText(meter.diameterText);
                return;
            }
        }
        form_.ShowMeterUnidentified();
    }

    // The address goes into its box and the meter there is identified.
    void Choose(int address)
    {
        form_.Guard([&] {
            const QString text = QString::number(address);
            form_.UpDown1->SetPosition(address);
            if (form_.e_Nomer->text() == text)
                form_.e_NomerChange();
            else
                form_.e_Nomer->setText(text);
        });
    }

    TForm1& form_;
    QAction* action_;
    QPointer<ScanDialog> dialog_;
    LineScan* scan_ = nullptr;
};

} // namespace

void AttachLineScan(TForm1& form)
{
    new ScanMenu(form);
}

#include "form1.h"

#include "archive_read.h"
#include "bcomport.h"
#include "call_clock.h"
#include "chart_menu.h"
#include "journal_menu.h"
#include "meter_engine.h"
#include "meter_line.h"
#include "meter_link.h"
#include "past_read_title.h"
#include "history_database_dialog.h"
#include "archive/verify_menu.h"
#include "qlm_error.h"
#include "read_keeper.h"
#include "results_export.h"
#include "scope_guard.h"
#include "spinner_keys.h"
#include "archive/period_typing.h"
#include "scan_menu.h"
#include "watch_menu.h"
#include "wheel_guard.h"
#include "menu/main_menu.h"
#include "scale/window_scale.h"
#include "scale/window_settings.h"
#include "widgets/date_picker.h"
#include "widgets/port_box.h"
#include "widgets/up_down.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTimer>

#include <utility>

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    CreateControls();
    Scaling = new WindowScale(*this, *Client, *StringGrid1, *Image1);
    ConnectEvents();
    gate_.SetGuarded(std::initializer_list<QWidget*>{telefon, cbPort, btnConnect, btnDisconnect, e_Nomer, UpDown1, DateTimePicker1, god, UpDown2,
                      mes12, UpDown3, den31, UpDown4, cas_poyas, UpDown5, RadioButton1, RadioButton2, ButtonM,
                      ButtonS, Button1, Button2});
    // Told before any subsystem hears of the release: what a read left is
    // theirs to take as the controls come back.
    gate_.OnHeldChanged([this](bool held) {
        if (!held)
            TellReadsOfFlow();
    });
    Export = new ResultsExport(*this);
    AttachConsumptionChart(*this);
    AttachJournal(*this);
    Keeper = new ReadKeeper(*this);
    AttachHistoryDatabaseMenu(*this);
    AttachVerifyMenu(*this);
    AttachCallClock(*this);
    AttachWatch(*this);
    AttachLineScan(*this);
    // Once every subsystem has given its actions: the menus take them in.
    AttachMainMenu(*this);
    Scaling->Apply(WindowScaleSetting());
}

TForm1::~TForm1()
{
    // The controls outlive the window's own members by a little: what they
    // still signal while they go (a combo box that loses the focus reports
    // its text as chosen) must run no handler on a window half gone.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    // A box typed into loses the focus as it goes: the typing must not take it.
    delete findChild<PeriodTyping*>(QStringLiteral("PeriodTyping"), Qt::FindDirectChildrenOnly);
    QObject::disconnect(engine_.get(), nullptr, this, nullptr);
    QObject::disconnect(&engine_->Link(), nullptr, this, nullptr);
    QObject::disconnect(&engine_->Reader(), nullptr, this, nullptr);
    // The engine goes before the port and the clock it speaks and waits by.
    engine_.reset();
}

void TForm1::ConnectEvents()
{
    // Every handler entered from an event runs in the guard.
    auto on = [this](auto handler) { return [this, handler] { Guard([this, handler] { (this->*handler)(); }); }; };

    connect(Timer_error, &QTimer::timeout, this, on(&TForm1::Timer_errorTimer));
    connect(BComPort1, &ByteLine::RxChar, this, on(&TForm1::BComPort1RxChar));
    connect(BComPort1, &ByteLine::LineLost, this, on(&TForm1::BComPort1LineLost));
    ConnectEngine();

    connect(btnConnect, &QPushButton::clicked, this, on(&TForm1::btnConnectClick));
    connect(btnDisconnect, &QPushButton::clicked, this, on(&TForm1::btnDisconnectClick));
    connect(e_Nomer, &QLineEdit::textChanged, this, on(&TForm1::e_NomerChange));
    connect(UpDown1, &TUpDown::MouseUp, this, on(&TForm1::UpDown1MouseUp));
    connect(Button1, &QPushButton::clicked, this, on(&TForm1::Button1Click));
    connect(static_cast<TPortBox*>(cbPort), &TPortBox::DropDown, this, on(&TForm1::cbPortDropDown));

    connect(DateTimePicker1, &TDateTimePicker::Change, this, on(&TForm1::DateTimePicker1Change));
    connect(DateTimePicker1, &TDateTimePicker::CloseUp, this, on(&TForm1::DateTimePicker1CloseUp));
    // The date shown is the start: a change with no calendar is applied at
    // once as a close-up applies it, so the boxes and the read follow it.
    connect(DateTimePicker1, &TDateTimePicker::ChangeWithoutCalendar, this, on(&TForm1::DateTimePicker1CloseUp));
    connect(god, &QLineEdit::textChanged, this, on(&TForm1::godChange));
    connect(mes12, &QLineEdit::textChanged, this, on(&TForm1::mes12Change));
    connect(den31, &QLineEdit::textChanged, this, on(&TForm1::den31Change));
    connect(cas_poyas, &QLineEdit::textChanged, this, on(&TForm1::cas_poyasChange));
    connect(UpDown2, &TUpDown::MouseDown, this, on(&TForm1::UpDown2MouseDown));
    connect(UpDown2, &TUpDown::MouseUp, this, on(&TForm1::UpDown2MouseUp));
    connect(UpDown3, &TUpDown::MouseUp, this, on(&TForm1::UpDown3MouseUp));
    connect(UpDown4, &TUpDown::MouseUp, this, on(&TForm1::UpDown4MouseUp));
    connect(UpDown5, &TUpDown::MouseUp, this, on(&TForm1::UpDown5MouseUp));
    // Up and Down in the period's boxes click their spinners.
    auto* keys = new SpinnerKeys(this);
    keys->Attach(cas_poyas, UpDown5);
    keys->Attach(den31, UpDown4);
    keys->Attach(mes12, UpDown3);
    keys->Attach(god, UpDown2);
    // Digits typed into them count on Enter or when the box is left.
    new PeriodTyping(*this);
    connect(ButtonM, &QPushButton::clicked, this, on(&TForm1::ButtonMClick));
    connect(ButtonS, &QPushButton::clicked, this, on(&TForm1::ButtonSClick));

    connect(Button2, &QPushButton::clicked, this, on(&TForm1::Button2Click));
    connect(printerall, &QComboBox::editTextChanged, this, on(&TForm1::printerallChange));
    connect(printerall, &QComboBox::textActivated, this, on(&TForm1::printerallClick));

    // A wheel notch over a box chooses nothing unless the user is in that box.
    auto* wheelGuard = new WheelGuard(this);
    for (QWidget* box : std::initializer_list<QWidget*>{printerall, telefon, cbPort, DateTimePicker1, god, mes12, den31, cas_poyas})
        wheelGuard->Protect(box);

    // An editable combo box has no double-click signal: watch its edit line.
    telefon->lineEdit()->installEventFilter(this);
    Memo1->installEventFilter(this);
    connect(telekniga, &QPushButton::clicked, this, on(&TForm1::teleknigaClick));
}

void TForm1::TellReadsOfFlow()
{
    // The chart shows the read before the keeper starts writing it.
    if (std::exchange(tableReadShownInFlow_, false))
        emit TableReadShown();
    if (std::exchange(readEndedInFlow_, false))
        emit ReadEnded();
}

void TForm1::ConnectEngine()
{
    engine_->SetAddressSource([this] { return MeterNumber(); });
    engine_->SetPresent([this] { return Now(); });
    // The connect's steps and the read's progress, shown as they come:
    // inside the handler that runs them.
    connect(&engine_->Link(), &MeterLink::StateChanged, this, &TForm1::ShowLinkState);
    connect(engine_.get(), &MeterEngine::LineOpened, this, [this] { lineOpenedInHandler_ = true; });
    connect(engine_.get(), &MeterEngine::Dialled, this, [this](DialAnswer answer) {
        e1_DATA->setText(answer == DialAnswer::Connect ? QStringLiteral("модем соединился")
                                                       : LinkReachText(LinkReach::ModemNotConnected));
    });
    connect(engine_.get(), &MeterEngine::LinkReady, this, &TForm1::ShowLinkReady);
    connect(engine_.get(), &MeterEngine::MeterAnswered, this, &TForm1::ShowMeterAnswered);
    connect(engine_.get(), &MeterEngine::MeterSilent, this, &TForm1::ShowMeterUnidentified);
    connect(engine_.get(), &MeterEngine::DiameterAnswered, this, [this](const QString& text) {
        diameter->setText(text);
    });
    connect(engine_.get(), &MeterEngine::ArchiveStateAnswered, this, &TForm1::ShowArchiveState);
    // A read that reached its records ended: it is kept when its flow lets go.
    connect(engine_.get(), &MeterEngine::ReadEnded, this, [this](const ArchiveReadResult& result) {
        if (result.read.recordsReached)
            readEndedInFlow_ = true;
    });
    ArchiveReader* reader = &engine_->Reader();
    connect(reader, &ArchiveReader::RecordsBegin, this, [this] { readSerial_ = nomerqlm->text(); });
    connect(reader, &ArchiveReader::CellWritten, this, &TForm1::SetTableCell);
    connect(reader, &ArchiveReader::RecordPlaced, this,
            [this](int, int, int hourIndex) { ShowPlacedRecord(hourIndex); });
    connect(reader, &ArchiveReader::RecordUnanswered, this, [this] {
        FollowEngineRead();
        ShowRecordError();
    });
    connect(reader, &ArchiveReader::TimeAnswered, this, [this](const QString& hours, const QString& minutes) {
        edit_C1->setText(hours);
        edit_M1->setText(minutes);
    });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the double click before the box's own disabled check:
    // a box disabled while a flow runs must not open the editor.
    if (watched == telefon->lineEdit() && event->type() == QEvent::MouseButtonDblClick && telefon->isEnabled())
        Guard([this] { telefonDblClick(); });
    // Escape closes the phone book editor without saving; its edits stay
    // in it for the next save.
    if (watched == Memo1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Memo1->hide();
        telekniga->hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::Guard(const std::function<void()>& handler)
{
    if (guardDepth_++ == 0)
        lineOpenedInHandler_ = false;
    const bool lineWasOpen = engine_->Port().Connected();
    try {
        handler();
    } catch (const FlowCancelled&) {
    } catch (const QlmError& error) {
        ShowLineAfterError(lineWasOpen || lineOpenedInHandler_);
        ShowError(error.fullText());
    } catch (const std::exception& error) {
        ShowLineAfterError(lineWasOpen || lineOpenedInHandler_);
        ShowError(QString::fromUtf8(error.what()));
    }
    // A line that went during a flow which ended without meeting it (it
    // wrote and read nothing more) must not look connected either.
    if (--guardDepth_ == 0 && std::exchange(lineLostInFlow_, false))
        ShowLineAfterError(true);
    if (guardDepth_ == 0)
        ShowPastReadInTitle(*this);
    // The window was closed during this flow: its modem call ends with it.
    if (guardDepth_ == 0 && closing_ && CallUp())
        HangUpAtClose();
}

void TForm1::HangUpAtClose()
{
    // The escape pause waits although every other wait ends at once now.
    const bool outer = std::exchange(hangingUpAtClose_, true);
    ShowClosingToLine();
    ScopeExit pauseEnds([this, outer] {
        hangingUpAtClose_ = outer;
        ShowClosingToLine();
    });
    Guard([this] {
        FlowLock flow(gate_);
        engine_->Disconnect();
    });
}

void TForm1::ShowClosingToLine()
{
    Line().SetClosing(closing_, hangingUpAtClose_);
}

void TForm1::ShowError(const QString& text)
{
    if (ShowErrorMessage) {
        ShowErrorMessage(text);
    } else if (closing_) {
        qWarning("%s", qUtf8Printable(text)); // the window is gone; the terminal still has it
    } else {
        QMessageBox::critical(this, windowTitle(), text);
    }
}

void TForm1::SetEnabled(QWidget* control, bool enabled)
{
    gate_.SetEnabled(control, enabled);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A modem call is billed: it ends with the program, here when no
    // handler runs, else once the flow under way has returned.
    if (guardDepth_ == 0 && !Line().Waiting() && !closing_ && CallUp())
        Guard([this] {
            // Its pause lets events in; nothing may use the line meanwhile.
            FlowLock flow(gate_);
            engine_->Disconnect();
        });
    // A flow under way stops after its current step, as "Стоп" stops a read;
    // every wait then ends at once, and the program quits when the flow has
    // returned to the event loop.
    closing_ = true;
    SaveWindowPlace(*this);
    ShowClosingToLine();
    if (gate_.Held() || Line().Waiting())
        engine_->StopRead();
    event->accept();
}

#pragma once

#include "flow_lock.h"
#include "line_of_kind.h"
#include "link_state.h"
#include "port_list.h"
#include "protocol/exchange_tries.h"
#include "protocol/reply_field.h"
#include "archive/shown_read.h"
#include "shared_state.h"

#include <QDateTime>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPrinter;
class QRadioButton;
class QScrollArea;
class QTimer;
class MeterEngine;
class MeterLine;
class MeterLink;
class ReadKeeper;
class ResultsExport;
class TDateTimePicker;
class TStringGrid;
class TUpDown;
class WindowScale;
struct ConnectResult;
struct MeterReach;
struct ReportInput;
struct SerialAnswer;
struct ReportPage;

// A button that also carries one integer, the way the window keeps the
// archive hour index in the hidden button `Arhiv`.
class TTagButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    int Tag = 0;
};

// The main window. Controls keep the names of the window model (each is also
// its objectName); handlers keep the names of their control and event, and
// call one another directly. Handler bodies live in the folder of their
// subsystem under src/app (link, archive, report, phone book, export, chart,
// journal, keeping); the subsystems' own code is in the libraries of src/.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The start-up sequence. Each step runs on its own: a failing step shows
    // its message and the next step still runs.
    void FormCreate();

    // Where handler errors go: a message box unless a test records them.
    std::function<void(const QString&)> ShowErrorMessage;
    // "Now", for the read that ends at the present; tests set it.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    // Runs one handler entered from an event: an error it raises ends it and
    // is shown; nothing is thrown into the event loop.
    void Guard(const std::function<void()>& handler);

    // The only way the program waits: pump window events until `limit` ticks
    // of the 6 ms clock have passed. Ends at once when the window is closing,
    // and as soon as `done`, asked before every pass, gives true.
    void WaitForTicks(int limit, const std::function<bool()>& done = {});
    void Timer_errorTimer();
    // The line to the meter: its clock, its waits and its exchanges.
    MeterLine& Line();

    // Shows an error as the guard does: a message box, or the test's recorder.
    void ShowError(const QString& text);

    // Enables or disables a control, through the flow gate.
    void SetEnabled(QWidget* control, bool enabled);
    FlowGate& Gate() { return gate_; }
    bool Closing() const { return closing_; }

    int HourIndex() const { return Arhiv->Tag; }
    void SetHourIndex(int value) { Arhiv->Tag = value; }

    SharedState S;
    // The read the statistics table shows.
    ShownRead Shown;

    // The menu bar, and below it the client area that holds every control
    // at its place (in a scroll area, for a window smaller than it).
    QMenuBar* MenuBar;
    QScrollArea* ClientScroll;
    QWidget* Client;
    // The window at the user's scale, its table taking the room it has.
    WindowScale* Scaling;

    // Controls, in the order of the window model.
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label5;
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QGroupBox* GroupBox3;
    QGroupBox* GroupBox4;
    QGroupBox* GroupBox5;
    QGroupBox* GroupBox6;
    QGroupBox* GroupBox7;
    QGroupBox* R_Group1;
    QComboBox* telefon;
    QLineEdit* e1_DATA;
    QComboBox* cbPort;
    QPushButton* btnDisconnect;
    QPushButton* btnConnect;
    QLabel* Label3;
    QLabel* Label9;
    QLineEdit* e_Nomer;
    TUpDown* UpDown1;
    QLineEdit* nomerqlm;
    QLineEdit* diameter;
    QLineEdit* e_DATA;
    QLineEdit* cas_poyas;
    TUpDown* UpDown5;
    QLineEdit* den31;
    TUpDown* UpDown4;
    QLineEdit* mes12;
    TUpDown* UpDown3;
    QLineEdit* god;
    TUpDown* UpDown2;
    TDateTimePicker* DateTimePicker1;
    QLabel* Label4;
    QLineEdit* NMEST;
    QPushButton* ButtonM;
    QPushButton* ButtonS;
    QPushButton* Button2;
    QComboBox* printerall;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QLineEdit* Edit1;
    QPushButton* Button1;
    TStringGrid* StringGrid1;
    // Hidden controls.
    QPlainTextEdit* Memo1;
    QPushButton* telekniga;
    QLineEdit* edit_C1;
    QLineEdit* edit_M1;
    TTagButton* Arhiv;
    TDateTimePicker* DateTimePicker2;
    // Components without a window.
    QTimer* Timer_error;
    LineOfKind* BComPort1; // a serial port or a tcp:// line, as the port box names it

    // Meter link (app/link).
    void btnConnectClick();
    void btnDisconnectClick();
    void e_NomerChange();
    void UpDown1MouseUp();
    void Button1Click();
    void BComPort1RxChar();
    // The line went: with no flow under way the window shows it at once;
    // a flow meets it at its next read or write, or when it ends.
    void BComPort1LineLost();
    void StartupSerialPorts();
    // The port box's list is read afresh each time it opens.
    void cbPortDropDown();
    // Lists `path` from now on and chooses it (the port named on the command line).
    void ChoosePort(const QString& path);
    // Where the port box's list comes from; tests add their pseudo-terminals.
    PortList Ports;
    int MeterNumber() const;
    std::uint8_t AddressByte() const;
    // The reply wait raised for a slow line, in milliseconds: -1 takes the
    // user's setting (reply_wait_setting.h); the command line's --wait-ms sets it.
    int ReplyWaitMs = -1;
    // The line, the link and the meter's address as the boxes give them;
    // the address is asked of its box at each request.
    MeterReach ReachInBoxes() const;
    // The engine that speaks to the meter, on the window's port and clock.
    MeterEngine& Engine() { return *engine_; }
    // The link to the meter: the port opened, the modem dialled and hung up.
    MeterLink& Link();
    // The link's state as the window shows it: "модем соединяется" and
    // Disconnect usable while the modem dials.
    void ShowLinkState(LinkState state);
    // The steps of a connect and an identification, as the engine tells them.
    void ShowLinkReady();
    void ShowMeterAnswered(const SerialAnswer& serial);
    // The serial number went unanswered: the identification texts of no meter.
    void ShowMeterUnidentified();
    void ShowArchiveState(const QString& text);
    // What a connect came to, beyond its steps: a dial that Disconnect
    // cancelled hangs up as Disconnect does and ends the flow that connects
    // (FlowCancelled); a modem that did not connect leaves Disconnect alone
    // usable; an error is raised with its message.
    void ShowConnect(const ConnectResult& result);
    // The window as after Disconnect.
    void ShowDisconnected();
    // The reconnect at the start of a read, of the current readings and of
    // the watch: a modem call that is up to the number in the link box
    // carries on with the identification alone; when the meter does not
    // answer it, the call is hung up and dialled again once. Otherwise the
    // line is closed and connected again, as btnConnectClick connects.
    ConnectResult Reconnect();
    // The modem call of the last Connect, while it is up on the open line.
    bool CallUp() const;
    // "звонок 02:35" while a call is up; empty otherwise.
    QString CallText() const;
    // "на связи 02:35" while a call is up; empty otherwise.
    QString CallStatus() const;
    // The meter's boxes as before any connect: its serial number, its pipe
    // and the archive's state.
    void ClearMeterBoxes();
    // After an error: a line that the error left closed (it vanished, or a
    // reconnect could not open it) must not look connected. `lineWasUp`: the
    // handler began on an open line or opened one.
    void ShowLineAfterError(bool lineWasUp);

    // Archive statistics (app/archive).
    void DateTimePicker1Change();
    void DateTimePicker1CloseUp();
    void godChange();
    void mes12Change();
    void den31Change();
    void cas_poyasChange();
    void UpDown2MouseDown();
    void UpDown2MouseUp();
    void UpDown3MouseUp();
    void UpDown4MouseUp();
    void UpDown5MouseUp();
    // The hour index's label.
    void ShowHourIndex();
    // A record the read placed: its date and hour index, with the index's
    // label shown.
    void ShowPlacedRecord(int hourIndex);
    // The shown read takes up the engine's as it stands: its records,
    // facts, sums, last record and year.
    void FollowEngineRead();
    void ButtonMClick();
    void ButtonSClick();
    void ClearStatisticsTable();
    // The table of no read: cleared, the start's label in row 1.
    void ShowEmptyTable();
    void StartupTableHeadings();
    void StartupPeriod();
    // What ButtonMClick and ButtonSClick share: a one-month or one-day read
    // of the archive, or, on a button captioned "Стоп", the end of the read
    // under way after its current record.
    void ReadButtonPress(QPushButton* button, bool dayMode);
    // The cells a record's statistics step (or the totals) gives, into StringGrid1.
    void WriteStatisticsRow(const RowWrites& writes);
    // One cell of the statistics table, into Table and StringGrid1.
    void SetTableCell(int column, int row, const QString& text);
    // A record's request went unanswered.
    void ShowRecordError();

    // Printed report (app/report).
    void Button2Click();
    void printerallChange();
    void printerallClick();
    void StartupPrinters();
    void SelectDefaultPrinter(const QString& name);
    // What the report is made of: the shown read as its outputs take it,
    // its serial number and the rows the grid shows, as they are now.
    ReportInput ReportInputFromWindow();
    // The shown read as every output of the window takes it: with no read's
    // records in it, the direction chosen now; the month of the period the
    // boxes show.
    ArchiveRead TableRead() const;
    // The direction of the table: the one its read asked for; with no read's
    // records in it, the direction chosen now.
    bool TableForward() const;
    // The serial number of the table's meter as its box shows it: the read
    // opened from the history names its own meter, a live read the meter
    // it was read from, an empty table the meter identified in the window.
    QString TableSerialText() const;
    void GETPRINTERINFO();
    int PRINTERCOORDX(int millimetres) const;
    int PRINTERCOORDY(int millimetres) const;
    void PrintReport(const QList<ReportPage>& pages);
    // The printer the report prints on; empty while none is bound (a system
    // without a default printer, until the user chooses one).
    std::unique_ptr<QPrinter> ReportPrinter;
    // The print system's destinations, kept while the printer box is edited.
    std::shared_ptr<class DestinationCache> PrinterDestinations;

    // The report as a PDF file and the table for other programs (app/export).
    ResultsExport* Export;
    // Every read that ends goes into the history of reads (app/keeping).
    ReadKeeper* Keeper;

    // Phone book (app/phonebook).
    // Opens the phone book editor: the double click on telefon and the
    // menu's "Телефонная книга" both come here.
    void ShowPhoneBookEditor();
    void telefonDblClick();
    void teleknigaClick();
    void StartupPhoneBook();

    // The table shows a read whole (its totals written, or opened from the
    // history): TableReadShown follows when the flow lets go.
    void NoteTableReadShown() { tableReadShownInFlow_ = true; }

signals:
    // A read that reached its records has ended, however it ended; told
    // when its flow has let go, with its table, totals and period in place.
    void ReadEnded();
    // The table shows a read whole: a read wrote its totals, or one was
    // opened from the history; told when its flow has let go.
    void TableReadShown();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ConnectEvents();
    void HangUpAtClose();

    // Tells the line how the window's closing stands.
    void ShowClosingToLine();

    // The engine's signals, shown as they come.
    void ConnectEngine();
    // What the flow that lets go did to the table's read, told.
    void TellReadsOfFlow();

    FlowGate gate_;
    // The engine on the window's port and clock.
    std::unique_ptr<MeterEngine> engine_;
    // Disconnect was enabled for the dial under way.
    bool dialShown_ = false;
    bool closing_ = false;
    // Closing hangs a modem call up: its escape pause must still wait.
    bool hangingUpAtClose_ = false;
    int guardDepth_ = 0;
    // The line was opened since the outermost handler began.
    bool lineOpenedInHandler_ = false;
    // The line went while a flow ran; shown when the outermost handler ends.
    bool lineLostInFlow_ = false;
    // The serial number the meter of the live read in the table gave, kept
    // for its report and files once the meter's boxes are cleared.
    QString readSerial_;
    // A read ended, or the table came to show a read whole, in the flow
    // under way: told when it lets go.
    bool readEndedInFlow_ = false;
    bool tableReadShownInFlow_ = false;
    // An address change runs; the box's text is being set by the program.
    bool addressChanging_ = false;
    bool addressSetByProgram_ = false;
};

#include "headless_read.h"

#include "archive/hour_index.h"
#include "archive/record_statistics.h"
#include "cli/batch_files.h"
#include "bcomport.h"
#include "form1.h"
#include "meter_link.h"
#include "read_keeper.h"
#include "widgets/date_picker.h"
#include "widgets/string_grid.h"
#include "widgets/up_down.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {

const QString StopCaption = QStringLiteral("Стоп");

int PlannedRecords(const TForm1& form, const ReadPeriod& period)
{
    return period.dayMode ? 25 : form.S.DaysInMonth + 1;
}

} // namespace

HeadlessWindow::HeadlessWindow(std::function<void(const QString&)> showError, int tickMs)
    : form_(std::make_unique<TForm1>()), showError_(std::move(showError))
{
    form_->ShowErrorMessage = [this](const QString& text) {
        errors_.append(text);
        if (showError_)
            showError_(text);
    };
    form_->Timer_error->setInterval(tickMs);
    form_->Keeper->SetKeeping(false); // the command line keeps each read where it was told to
    form_->FormCreate();
    errors_.clear(); // a start-up step that failed (no printer) concerns no read
    connect(form_->Timer_error, &QTimer::timeout, this, &HeadlessWindow::OnTick);
}

HeadlessWindow::~HeadlessWindow() = default;

void HeadlessWindow::ChooseStart(const ReadPeriod& period)
{
    TForm1& form = *form_;
    // A date from the calendar counts when its drop-down closes.
    form.DateTimePicker1->setDate(period.start);
    QWidget* calendar = form.DateTimePicker1->calendarWidget()->window();
    calendar->show();
    calendar->hide();
    // The hour by the hour spinner, one click at a time, never past 0 or 23
    // (which would move the date).
    const int hour = period.dayMode ? period.hour : 0;
    while (form.UpDown5->Position() != hour)
        form.UpDown5->Click(form.UpDown5->Position() < hour);
}

MeterReadResult HeadlessWindow::Read(const MeterReadRequest& request)
{
    TForm1& form = *form_;
    form.cbPort->setEditText(request.port);
    form.telefon->setEditText(request.link);
    {
        // The address box takes a typed address only on an open line; the
        // read's reconnect identifies the meter at the address it shows.
        const QSignalBlocker quiet(form.e_Nomer);
        form.e_Nomer->setText(QString::number(request.address));
    }
    (request.reverse ? form.RadioButton2 : form.RadioButton1)->click();
    form.ReplyWaitMs = request.waitMs;
    ChooseStart(request.period);

    errors_.clear();
    readButton_ = request.period.dayMode ? form.ButtonS : form.ButtonM;
    stopWhenSilent_ = request.stopWhenSilent;
    stopPressed_ = false;
    dialEnded_ = false;
    recordsSeen_ = 0;
    asked_ = PlannedRecords(form, request.period);
    // Only this read's identification names the meter.
    form.S.SerialAnswer.clear();
    if (Interrupted()) {
        MeterReadResult result;
        result.outcome.interrupted = true;
        result.outcome.asked = asked_;
        return result;
    }
    const int session = form.BComPort1->Session();
    const int triesAgainBefore = form.TriesAgain();
    readButton_->click(); // the whole read runs inside
    OnTick();             // the last record's progress
    readButton_ = nullptr;

    MeterReadResult result;
    result.lineFailed = !errors_.isEmpty() && !form.BComPort1->Connected();
    // Opened for this read (or a modem call it used) and gone since: the
    // line went in the middle of it.
    const bool lineLost = result.lineFailed && (form.BComPort1->Session() != session || !form.S.Records.isEmpty());
    if (lineLost)
        FinishCutTable();
    result.outcome = OutcomeOfRead(lineLost);
    result.outcome.askedAgain = form.TriesAgain() - triesAgainBefore;
    result.outcome.recheckedRecords = form.S.Facts.recheckedRecords;
    result.hasTable = !form.S.Records.isEmpty();
    return result;
}

MeterOutcome HeadlessWindow::OutcomeOfRead(bool lineLost) const
{
    const TForm1& form = *form_;
    MeterOutcome outcome;
    // A read cut short by the line is "прервано" (a resumed batch reads it
    // again); the error itself went to the user as it came.
    if (!errors_.isEmpty() && !lineLost)
        outcome.failure = errors_.last().section(QLatin1Char('\n'), 0, 0);
    else if (form_->Link().Reach() == LinkReach::ModemNotConnected)
        outcome.failure = LinkReachText(LinkReach::ModemNotConnected);
    if (!form.S.SerialAnswer.isEmpty())
        outcome.serial = SerialShown(form.S.SerialAnswer);
    outcome.interrupted = lineLost || Interrupted();

    const ReadRecords& records = form.S.Records;
    outcome.answered = int(std::count_if(records.cbegin(), records.cend(), [](const ReadRecord& r) { return r.Answered(); }));
    // A read that ended by itself asked what it positioned (the present may
    // have cut it short); one that was stopped or cut short asked its whole
    // period.
    outcome.asked = stopPressed_ || outcome.interrupted ? asked_ : int(records.size());
    const int totalsRow = int(records.size()) + 1;
    // The totals of a read that got no answer are only the cleared sums.
    if (outcome.answered > 0 && form.S.Table.Cell(0, totalsRow).startsWith(QStringLiteral("За "))) {
        outcome.totalVolume = form.S.Table.Cell(2, totalsRow).trimmed();
        outcome.totalTime = form.S.Table.Cell(5, totalsRow).trimmed();
    }
    return outcome;
}

void HeadlessWindow::FinishCutTable()
{
    TForm1& form = *form_;
    const int records = int(form.S.Records.size());
    if (records == 0 || form.S.Table.Cell(0, records + 1).startsWith(QStringLiteral("За ")))
        return;
    form.WriteStatisticsRow(TotalsRow(form.S.DayMode, records, form.S.Sums));
}

void HeadlessWindow::HangUp()
{
    if (form_->BComPort1->Connected() && form_->btnDisconnect->isEnabled())
        form_->btnDisconnect->click();
}

void HeadlessWindow::Interrupt(int number)
{
    if (signal_ == 0)
        signal_ = number;
    OnTick();
}

bool HeadlessWindow::MeterSilent() const
{
    const LinkReach reach = form_->Link().Reach();
    return reach == LinkReach::MeterSilent || reach == LinkReach::ModemNotConnected;
}

void HeadlessWindow::PressStop()
{
    stopPressed_ = true;
    readButton_->click();
}

void HeadlessWindow::EndDial()
{
    // Disconnect ends a dial at once and hangs the modem up.
    dialEnded_ = true;
    form_->btnDisconnect->click();
}

// Runs on every tick of the window's clock, that is inside the read's waits,
// where a user's click would land too.
void HeadlessWindow::OnTick()
{
    if (!readButton_)
        return;
    const ReadRecords& records = form_->S.Records;
    while (recordsSeen_ < records.size()) {
        const ReadRecord& record = records[recordsSeen_];
        const QString label = HourIndexLabel(HourIndexOf(record.date.month(), record.date.day(), record.hour));
        if (OnRecord)
            OnRecord(int(recordsSeen_), asked_, label);
        ++recordsSeen_;
    }
    if (Interrupted() && form_->Dialling() && !dialEnded_) {
        EndDial();
        return;
    }
    const bool reading = readButton_->text() == StopCaption && form_->S.Reading;
    if (reading && !stopPressed_ && (Interrupted() || (stopWhenSilent_ && MeterSilent())))
        PressStop();
}

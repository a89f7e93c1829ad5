// The archive read of one day (a record an hour) or one month (a record a
// day): the press of a read button, the engine's read of the records, and
// what the window shows of each record as the read places it.

#include "archive/date_steps.h"
#include "archive/hour_index.h"
#include "archive/pipe_limit.h"
#include "archive/present_hour.h"
#include "archive/row_texts.h"
#include "archive/unanswered_records.h"
#include "meter_engine.h"
#include "form1.h"
#include "link/link_choice.h"
#include "qlm_error.h"
#include "scope_guard.h"
#include "unanswered_shade.h"
#include "verify_setting.h"
#include "widgets/date_picker.h"
#include "widgets/string_grid.h"
#include "widgets/up_down.h"

#include <QComboBox>
#include <QRadioButton>
#include <QLineEdit>

namespace {

const QString StopCaption = QStringLiteral("Стоп");

} // namespace

void TForm1::ButtonMClick()
{
    ReadButtonPress(ButtonM, false);
}

void TForm1::ButtonSClick()
{
    ReadButtonPress(ButtonS, true);
}

void TForm1::ReadButtonPress(QPushButton* button, bool dayMode)
{
    const QDateTime now = Now();
    // A period whose first hour is not over holds the same hours of a year
    // before, and one that starts before the archive's year this year's
    // hours: either is refused before anything changes.
    if (button->text() != StopCaption && !Gate().Held()) {
        const QString outside = PeriodOutsideArchiveMessage(DateTimePicker1->Date(), UpDown5->Position(), now);
        if (!outside.isEmpty())
            throw QlmError(outside);
    }
    Shown.read.dayMode = dayMode;
    if (button->text() == StopCaption) {
        // The read under way, in the earlier press of this button, ends
        // after the record it is reading; the table takes its end with it.
        engine_->StopRead();
        return;
    }
    // While a read holds the gate its own button is the only read button
    // left enabled; pressed again while the read connects, under its old
    // caption, it must not start a second read inside the first.
    if (Gate().Held())
        return;
    // A number that cannot be dialled leaves the table and the line as they are.
    LinkChoiceOf(telefon->currentText()).CheckDialable();

    // From here to the end nothing else may use or close the line: the
    // period, direction, link and other flow controls wait; the pressed
    // button stays usable as "Стоп".
    FlowLock flow(gate_, button);
    const QString caption = button->text();
    S.SavedHourIndex = HourIndex();
    bool recordsRead = false;
    // However the read ends, by an error too, it gives back what it took;
    // the rows read so far stay. Runs before the gate lets go, so the
    // enables below are what the gate applies.
    ScopeExit readEnds([&] {
        // What the engine's read holds is the table's read, however it ended.
        if (recordsRead)
            FollowEngineRead();
        // A read that an error ended names its own end too, so a report of
        // its rows never pairs its start with another read's end. A read
        // that never reached its records keeps the period of the last one.
        if (recordsRead)
            Shown.read.toText = PeriodText(e_DATA->text());
        // Broken off by an error, the table keeps the totals of what was
        // read, as after a stop. Rows whose record the meter did not answer
        // are shaded over their empty cells.
        for (int row : UnansweredRows(Shown.read.records))
            StringGrid1->ShadeRow(row, UnansweredShade);
        button->setText(caption);
        for (QWidget* control : {ButtonM, ButtonS, Button1, Button2})
            SetEnabled(control, true);
        SetHourIndex(S.SavedHourIndex);
    });

    DateTimePicker2->SetDate(DateTimePicker1->Date());
    S.DayHour = std::uint16_t(UpDown5->Position());
    SetTableCell(2, 0, dayMode ? QStringLiteral("Vчас.м3") : QStringLiteral("Vсут.м3"));
    ClearStatisticsTable();
    Shown.read.facts = ReadFacts{};
    Shown.read.facts.forward = RadioButton1->isChecked();
    Shown.read.facts.startedAt = now;

    // Through a dialled modem the reconnect takes seconds: the button says
    // "Стоп" from the start, and a press ends the read before its first
    // record.
    if (LinkChoiceOf(telefon->currentText()).Dials())
        button->setText(StopCaption);

    // The period starts at record 0 of this read, whatever e_DATA showed at
    // the press (a status word of the connect, the last label of a read).
    const QDate firstDate = DateTimePicker2->Date();
    const QString fromText = PeriodText(HourIndexLabel(HourIndexOf(firstDate.month(), firstDate.day(), S.DayHour)));
    // The engine connects and reads the records; the window shows the
    // connect's steps, each record as it is placed and every cell as it is
    // written (ShowPlacedRecord, SetTableCell).
    const QMetaObject::Connection begins = connect(&engine_->Reader(), &ArchiveReader::RecordsBegin, this, [&] {
        Shown.read.fromText = fromText;
        recordsRead = true;
        button->setText(StopCaption);
        FollowEngineRead();
    });
    ScopeExit disconnected([begins] { QObject::disconnect(begins); });
    ArchiveReadRequest request;
    request.dayMode = dayMode;
    request.start = DateTimePicker2->Date();
    request.hour = S.DayHour;
    request.forward = Shown.read.facts.forward;
    request.daysInMonth = S.DaysInMonth;
    request.startedAt = now;
    request.verify = VerifyEveryValueSetting();
    const ArchiveReadResult result = engine_->ReadArchive(ReachInBoxes(), request);
    if (result.read.totalsWritten) {
        FollowEngineRead();
        NoteTableReadShown();
    }
    // The connect's end as a connect shows it: a dial Disconnect cancelled
    // ends the read, an error is shown.
    ConnectResult connected;
    connected.failure = result.failure;
    connected.message = result.message;
    connected.detail = result.detail;
    connected.identity = result.identity;
    ShowConnect(connected);
    // A meter that did not say who it is was asked no record: the message
    // says what the line saw.
    if (result.failure == ReadFailure::MeterSilent)
        throw QlmError(result.FailureText());
}

void TForm1::FollowEngineRead()
{
    // The table's texts are the window's own, written cell by cell as the
    // engine tells them; the period texts are those the window showed.
    const ArchiveRead& read = engine_->Reader().Read();
    Shown.read.records = read.records;
    Shown.read.facts = read.facts;
    Shown.read.sums = read.sums;
    Shown.read.lastRecordNo = read.lastRecordNo;
    Shown.read.recordYear = read.recordYear;
}

void TForm1::ShowPlacedRecord(int hourIndex)
{
    FollowEngineRead();
    const QDate date = engine_->Reader().RecordDate();
    DateTimePicker2->SetDate(date);
    S.DayHour = std::uint16_t(engine_->Reader().RecordHour());
    SetHourIndex(hourIndex);
    ShowHourIndex();
}

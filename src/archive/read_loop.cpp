// The archive read of one day (a record an hour) or one month (a record a
// day): the press of a read button, the record loop with its totals row, and
// the positioning of one record.

#include "archive/date_steps.h"
#include "archive/hour_index.h"
#include "archive/present_hour.h"
#include "archive/row_texts.h"
#include "archive/unanswered_records.h"
#include "bcomport.h"
#include "form1.h"
#include "protocol/dial_text.h"
#include "protocol/request_frames.h"
#include "qlm_error.h"
#include "record_recheck_flow.h"
#include "scope_guard.h"
#include "unanswered_shade.h"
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
    // before: it is refused before anything changes.
    if (button->text() != StopCaption && !Gate().Held()) {
        const QString notYet = PeriodNotStartedMessage(DateTimePicker1->Date(), UpDown5->Position(), now);
        if (!notYet.isEmpty())
            throw QlmError(notYet);
    }
    S.ReadStartTime = now;
    S.DayMode = dayMode;
    if (button->text() == StopCaption) {
        // The read under way, in the earlier press of this button, ends
        // after the record it is reading.
        S.LastRecordNo = S.RecordNo;
        S.Facts.end = ReadEnd::Stopped;
        return;
    }
    // While a read holds the gate its own button is the only read button
    // left enabled; pressed again while the read connects, under its old
    // caption, it must not start a second read inside the first.
    if (Gate().Held())
        return;
    // A number that cannot be dialled leaves the table and the line as they are.
    CheckLinkText(telefon->currentText());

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
        // A read that reached its records ended: it is kept when the gate lets go.
        if (recordsRead)
            ++S.EndedReads;
        // A read that an error ended names its own end too, so a report of
        // its rows never pairs its start with another read's end. A read
        // that never reached its records keeps the period of the last one.
        if (recordsRead)
            S.PeriodToText = PeriodText(e_DATA->text());
        // Broken off by an error: the table keeps no totals row, the
        // read's outputs get the totals of what it read.
        if (recordsRead && S.Reading && !S.Records.isEmpty()) {
            S.Facts.end = ReadEnd::Failed;
            for (const std::optional<QString>& cell : TotalsRow(S.DayMode, int(S.Records.size()), S.Sums).cells)
                S.Facts.brokenOffTotals.append(cell.value_or(QStringLiteral("0")));
        }
        S.Reading = false;
        S.RecordNo = 0;
        // Rows whose record the meter did not answer keep the cleared
        // zeros; the shade tells them from a real zero consumption.
        for (int row : UnansweredRows(S.Records))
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
    S.Facts = ReadFacts{};
    S.Facts.forward = RadioButton1->isChecked();
    S.Facts.startedAt = now;

    // Through a dialled modem the reconnect takes seconds: the button says
    // "Стоп" from the start, and a press ends the read before its first
    // record. A press, like closing the window, lowers LastRecordNo to
    // RecordNo (0).
    if (DialsModem(telefon->currentText()))
        button->setText(StopCaption);
    S.LastRecordNo = -1;
    Reconnect();
    if (S.LastRecordNo == S.RecordNo || Closing())
        return;

    // The period starts at record 0 of this read, whatever e_DATA showed at
    // the press (a status word of the connect, the last label of a read).
    const QDate firstDate = DateTimePicker2->Date();
    S.PeriodFromText = PeriodText(HourIndexLabel(HourIndexOf(firstDate.month(), firstDate.day(), S.DayHour)));
    recordsRead = true;

    button->setText(StopCaption);
    S.LastRecordNo = dayMode ? 24 : S.DaysInMonth;
    S.Facts.planned = S.LastRecordNo + 1;
    // Every read measures from its own first answering record, never from
    // the bases and sums another read left.
    S.Sums = ReadSums{};
    S.Reading = true;
    try {
        RunArchiveRead();
    } catch (const std::exception& error) {
        // What broke the read off is part of it; the guard still shows it.
        const auto* ours = dynamic_cast<const QlmError*>(&error);
        S.Facts.failure = ours ? ours->fullText() : QString::fromUtf8(error.what());
        S.Facts.lineLost = !BComPort1->Connected();
        throw;
    }
}

void TForm1::RunArchiveRead()
{
    for (;;) {
        if (S.RecordNo <= S.LastRecordNo) {
            PlaceRecord(); // may make this record the last
            ReadArchiveRecord();
        }
        if (S.RecordNo > S.LastRecordNo)
            break;
        const RecordPlace next = NextRecordPlace({DateTimePicker2->Date(), S.DayHour}, S.LastRecordNo);
        DateTimePicker2->SetDate(next.date);
        S.DayHour = std::uint16_t(next.hour);
        ++S.RecordNo;
    }
    S.Reading = false;
    WriteStatisticsRow(TotalsRow(S.DayMode, S.RecordNo, S.Sums));
    ++S.FinishedReads;
    S.RecordNo = 0;
}

void TForm1::PlaceRecord()
{
    const QDate record = DateTimePicker2->Date();
    S.RecordYear = std::uint16_t(record.year());
    S.RecordMonth = std::uint16_t(record.month());
    S.RecordDay = std::uint16_t(record.day());
    SetHourIndex(HourIndexOf(S.RecordMonth, S.RecordDay, S.DayHour));
    if (RecordReachesPresent(S.DayMode, record, S.DayHour, S.ReadStartTime) && S.RecordNo < S.LastRecordNo) {
        S.LastRecordNo = S.RecordNo; // this record is still read, as the last
        S.Facts.end = ReadEnd::AtPresent;
    }
    ShowHourIndex();
}

void TForm1::ReadArchiveRecord()
{
    if (S.RecordNo <= S.LastRecordNo)
        SetTableCell(0, S.RecordNo + 2,
                             S.DayMode ? DayRowLabel(S.RecordNo) : MonthRowLabel(e_DATA->text()));
    S.Records.append(ReadRecord{DateTimePicker2->Date(), S.DayHour});
    Exchange(PositionRequest(AddressByte(), S.IndexDigits));
    // The answer's value means nothing; that it came is what counts.
    if (!ReplyField()) {
        ShowRecordError();
        return;
    }
    S.Records.last().positioned = true;
    ReadRecordVolume();
    ReadRecordHours();
    RecheckLastRecord(*this);
}

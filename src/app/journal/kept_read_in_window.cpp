#include "kept_read_in_window.h"

#include "archive/unanswered_records.h"
#include "form1.h"
#include "history/journal_texts.h"
#include "history/kept_read_table.h"
#include "qlm_error.h"
#include "unanswered_shade.h"
#include "widgets/date_picker.h"
#include "widgets/string_grid.h"
#include "widgets/up_down.h"

namespace {

// The start of the period as a user chooses it: the date from the calendar,
// then the hour with the hour spinner. Each recompute clears the table.
void ChooseStart(TForm1& form, QDate date, int hour)
{
    form.DateTimePicker1->SetDate(date);
    form.DateTimePicker1CloseUp();
    form.UpDown5->SetPosition(hour);
    form.UpDown5MouseUp();
}

} // namespace

void ShowKeptReadInWindow(TForm1& form, const KeptRead& read, std::int64_t meterId)
{
    if (form.Gate().Held())
        throw QlmError(QStringLiteral("Окно занято: дождитесь конца чтения или печати, потом откройте чтение из журнала"));
    // Nothing else may use the table meanwhile; at the release the chart
    // takes up the read as it takes up a read that ended.
    FlowLock flow(form.Gate());
    const KeptReadTable table = KeptReadTableOf(read);
    ChooseStart(form, table.startDate, table.startHour);

    ShownRead& s = form.Shown;
    form.ClearStatisticsTable();
    form.SetTableCell(2, 0, table.volumeHeading);
    for (int row = 0; row < table.rows.size(); ++row)
        for (int column = 0; column < 6; ++column)
            form.SetTableCell(column, row + 1, table.rows[row][std::size_t(column)]);
    for (int row : UnansweredRows(table.records))
        form.StringGrid1->ShadeRow(row, UnansweredShade);

    s.read.dayMode = table.dayMode;
    s.read.records = table.records;
    s.read.facts = table.facts;
    s.read.fromText = table.periodFromText;
    s.read.toText = table.periodToText;
    s.read.lastRecordNo = table.lastRecordNo;
    s.read.recordYear = table.recordYear;
    s.fromHistory = HistoryReadInTable{meterId, read.id, table.serialBoxText, PastReadCaption(read)};
    form.NoteTableReadShown();
}

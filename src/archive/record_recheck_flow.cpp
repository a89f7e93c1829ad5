/*
 * Settles a contradiction between two records of a running read. The answers to each value gather
 * in a RecordAnswers, one set per record, with the read's own answer first; the standing ones go
 * back into S.Records, and the table, the sums and the time boxes are then derived from there. The
 * caller must have appended the newest record and stored its answers before the check.
 */
#include "record_recheck_flow.h"

#include "archive/hour_index.h"
#include "archive/record_recheck.h"
#include "form1.h"
#include "protocol/request_frames.h"
#include "widgets/string_grid.h"

#include <QLineEdit>
#include <QRadioButton>

#include <optional>

namespace {

// A record's answers to its volume and its operating time, in the order given.
struct RecordAnswers {
    QList<std::optional<QString>> volume;
    QList<std::optional<QString>> time;
};

// A value the meter did not answer still takes its place in the list, as an empty one.
std::optional<QString> Answered(bool answered, const std::optional<QString>& field)
{
    return answered ? field : std::nullopt;
}

// Positions the meter on the record again and asks its two values.
void AskAgain(TForm1& form, const ReadRecord& record, RecordAnswers& answers)
{
    const bool forward = form.RadioButton1->isChecked();
    form.Exchange(PositionRequest(form.AddressByte(),
                                  IndexDigits(HourIndexOf(record.date.month(), record.date.day(), record.hour))));
    // Without a confirmed position neither value is asked; both count as unanswered, so the two
    // lists stay equally long.
    if (!form.ReplyField()) {
        answers.volume.append(std::nullopt);
        answers.time.append(std::nullopt);
        return;
    }
    form.Exchange(VolumeRequest(form.AddressByte(), forward));
    answers.volume.append(form.ReplyField() ? std::optional<QString>(form.S.FieldText) : std::nullopt);
    form.Exchange(OperatingTimeRequest(form.AddressByte(), forward));
    answers.time.append(form.ReplyField() ? std::optional<QString>(form.S.FieldText) : std::nullopt);
}

} // namespace

void RecheckLastRecord(TForm1& form)
{
    const ReadRecords& records = form.S.Records;
    if (records.isEmpty() || !records.last().Answered())
        return;
    const qsizetype current = records.size() - 1;
    // Unanswered records are passed over: with record 3 unanswered, record 4 is compared with
    // record 2.
    qsizetype previous = current - 1;
    while (previous >= 0 && !records[previous].Answered())
        --previous;
    if (previous < 0 || !RecordsContradict(records[previous], records[current]))
        return;
    // Counts one for the pair, though two records are asked again.
    ++form.S.Facts.recheckedRecords;

    const qsizetype asked[] = {previous, current};
    RecordAnswers answers[2];
    for (int i = 0; i < 2; ++i) {
        const ReadRecord record = records[asked[i]];
        answers[i] = {{Answered(record.volumeAnswered, record.volumeField)},
                      {Answered(record.timeAnswered, record.timeField)}};
        AskAgain(form, record, answers[i]);
    }
    for (int i = 0; i < 2; ++i) {
        // The third round takes just a record with an undecided value, but asks both its values,
        // since AskAgain handles them together.
        if (StandingAnswerOf(answers[i].volume).askAgain || StandingAnswerOf(answers[i].time).askAgain)
            AskAgain(form, form.S.Records[asked[i]], answers[i]);
    }
    for (int i = 0; i < 2; ++i) {
        ReadRecord& record = form.S.Records[asked[i]];
        // With no standing answer the value's earlier field is dropped as well, so flag and field
        // agree.
        const std::optional<QString> volume = StandingAnswerOf(answers[i].volume).field;
        const std::optional<QString> time = StandingAnswerOf(answers[i].time).field;
        record.volumeAnswered = volume.has_value();
        record.volumeField = volume;
        record.timeAnswered = time.has_value();
        record.timeField = time;
    }
    RewriteRecordRows(form);
    // The record was answered on entry, so an answer missing here was lost in the recheck.
    if (!form.S.Records.last().Answered())
        form.ShowRecordError();
}

void RewriteRecordRows(TForm1& form)
{
    static const char* const cleared[] = {"", "0", "0", "0", "00", "0"};
    const ReadRecords& records = form.S.Records;
    // Starts at column 1, so the row labels in column 0 stay.
    for (int row = 1; row <= int(records.size()); ++row)
        for (int column = 1; column < 6; ++column)
            form.SetTableCell(column, row, QLatin1String(cleared[column]));
    // The sums start empty and the records are replayed in order; keeping the old sums would count
    // earlier records twice. CurVolume and the time boxes end with the last answered values.
    form.S.Sums = ReadSums{};
    for (int k = 0; k < int(records.size()); ++k) {
        const ReadRecord& record = records[k];
        // A record the meter was never positioned on has no values; its row keeps the zeros
        // written above.
        if (!record.positioned)
            continue;
        if (record.volumeAnswered) {
            form.S.CurVolume = ParseNumberOrZero(record.volumeField.value_or(QString()));
            form.WriteStatisticsRow(ApplyRecordVolume(form.S.Sums, form.S.CurVolume, k, form.S.LastRecordNo));
        }
        if (record.timeAnswered) {
            const HoursMinutes time = ParseHoursMinutes(record.timeField.value_or(QString()));
            form.edit_C1->setText(time.hoursText);
            form.edit_M1->setText(time.minutesText);
            form.WriteStatisticsRow(ApplyRecordTime(form.S.Sums, time, k, form.S.LastRecordNo));
        }
    }
}

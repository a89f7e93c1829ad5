#include "archive_read.h"

#include "archive/date_steps.h"
#include "archive/hour_index.h"
#include "archive/hour_range.h"
#include "archive/pipe_limit.h"
#include "archive/present_hour.h"
#include "archive/record_cells.h"
#include "archive/record_recheck.h"
#include "archive/row_texts.h"
#include "byte_line.h"
#include "meter_ask.h"
#include "meter_line.h"
#include "protocol/field_parse.h"
#include "protocol/request_frames.h"
#include "qlm_error.h"
#include "scope_guard.h"

#include <algorithm>

namespace {

// A read's rows hold only what the meter answered: a cell whose request
// went unanswered, and a row the read never reached, stays empty.
const char* const ClearedCells[] = {"", "", "", "", "", ""};

// The base row's operating-time period: its own time, nothing since.
const QString BasePeriodCell = QStringLiteral("0");

// The answer that stands among a request's answers: the only one, or the
// one given twice; nothing when none does.
std::optional<QString> Standing(const QList<std::optional<QString>>& answers)
{
    if (answers.size() == 1)
        return answers.first();
    return StandingAnswerOf(answers).field;
}

} // namespace

ArchiveReader::ArchiveReader(MeterLine& line, MeterLink& link, QObject* parent)
    : QObject(parent), line_(line), link_(link)
{
}

void ArchiveReader::SetCell(int column, int row, const QString& text)
{
    read_.table.SetCell(column, row, text);
    emit CellWritten(column, row, text);
}

void ArchiveReader::WriteRow(const RowWrites& writes)
{
    for (int column = 0; column < int(writes.cells.size()); ++column)
        if (writes.cells[column])
            SetCell(column, writes.row, *writes.cells[column]);
}

std::optional<QString> ArchiveReader::Ask(const MeterRequest& request, int record)
{
    std::optional<QString> field = AskMeter(line_, link_, request, request_.meter, request_.waitTicks);
    if (line_.EarlierAnswerDoubtful() && lastAnswerRecord_ >= 0 && !doubtful_.contains(lastAnswerRecord_))
        doubtful_.append(lastAnswerRecord_);
    if (field)
        lastAnswerRecord_ = record;
    return field;
}

void ArchiveReader::Begin(const ArchiveReadRequest& request)
{
    request_ = request;
    read_ = ArchiveRead{};
    reading_ = false;
    stopped_ = false;
    read_.dayMode = request.dayMode || request.rangeHours > 0;
    read_.rangeHours = std::max(request.rangeHours, 0);
    read_.daysInMonth = request.daysInMonth > 0 ? request.daysInMonth
                                                : DaysInMonthOf(request.start.year(), request.start.month());
    read_.lastRecordNo = -1;
    answers_.clear();
    doubtful_.clear();
    askedAgain_.clear();
    lastAnswerRecord_ = -1;
    read_.facts.forward = request.forward;
    read_.facts.startedAt = request.startedAt;
    recordDate_ = request.start;
    dayHour_ = request.hour;

    const QStringList headings{QStringLiteral("Дата"),   QStringLiteral("V м3"),
                               read_.dayMode ? QStringLiteral("Vчас.м3") : QStringLiteral("Vсут.м3"),
                               QStringLiteral("Tн,ч"),   QStringLiteral("Tн,мин"), QStringLiteral("Tн,ч.мин")};
    for (int column = 0; column < headings.size(); ++column)
        SetCell(column, 0, headings[column]);
    for (int row = 1; row <= 34; ++row)
        for (int column = 0; column < 6; ++column)
            SetCell(column, row, QLatin1String(ClearedCells[column]));
}

void ArchiveReader::Stop()
{
    stopped_ = true;
    read_.facts.end = ReadEnd::Stopped;
    if (reading_)
        read_.lastRecordNo = read_.recordNo;
}

void ArchiveReader::ReadAll()
{
    if (stopped_)
        return;
    read_.fromText = PeriodText(HourIndexLabel(HourIndexOf(request_.start.month(), request_.start.day(), request_.hour)));
    read_.recordsReached = true;
    read_.lastRecordNo = read_.rangeHours > 0 ? read_.rangeHours : read_.dayMode ? 24 : read_.daysInMonth;
    read_.facts.planned = read_.lastRecordNo + 1;
    read_.sums = ReadSums{};
    reading_ = true;
    // However the read ends, its period ends where the status last stood.
    ScopeExit ends([this] {
        reading_ = false;
        read_.toText = PeriodText(read_.shownText);
    });
    emit RecordsBegin();
    try {
        for (;;) {
            if (read_.recordNo <= read_.lastRecordNo) {
                try {
                    PlaceRecord(); // may make this record the last
                    ReadOneRecord();
                } catch (const CallLostError&) {
                    if (stopped_ || !callAgain_ || !callAgain_())
                        throw;
                    // The same record again, on the new call.
                    ForgetRecordInFlight();
                    continue;
                }
            }
            if (read_.recordNo > read_.lastRecordNo)
                break;
            const RecordPlace next = read_.rangeHours > 0 ? NextHourPlace({recordDate_, dayHour_})
                                                          : NextRecordPlace({recordDate_, dayHour_}, read_.lastRecordNo);
            recordDate_ = next.date;
            dayHour_ = next.hour;
            ++read_.recordNo;
        }
    } catch (const std::exception& error) {
        // What broke the read off is part of it: its facts get the totals
        // of what it read, which the table never shows.
        const auto* ours = dynamic_cast<const QlmError*>(&error);
        read_.facts.failure = ours ? ours->fullText() : QString::fromUtf8(error.what());
        read_.facts.lineLost = !line_.Port().Connected();
        // The table keeps the totals of what was read below its last row,
        // as after a stop.
        if (!read_.records.isEmpty()) {
            read_.facts.end = ReadEnd::Failed;
            const RowWrites totals = TotalsRowOf(read_);
            for (const std::optional<QString>& cell : totals.cells)
                read_.facts.brokenOffTotals.append(cell.value_or(QString()));
            WriteRow(totals);
        }
        throw;
    }
    reading_ = false;
    WriteRow(TotalsRowOf(read_));
    read_.totalsWritten = true;
}

void ArchiveReader::PlaceRecord()
{
    read_.recordYear = std::uint16_t(recordDate_.year());
    hourIndex_ = HourIndexAt(recordDate_, dayHour_);
    if (RecordReachesPresent(read_.dayMode, recordDate_, dayHour_, request_.startedAt) &&
        read_.recordNo < read_.lastRecordNo) {
        read_.lastRecordNo = read_.recordNo; // this record is still read, as the last
        read_.facts.end = ReadEnd::AtPresent;
    }
    read_.shownText = HourIndexLabel(hourIndex_);
    emit RecordPlaced(read_.recordNo, read_.facts.planned, hourIndex_);
}

void ArchiveReader::ReadOneRecord()
{
    if (read_.recordNo <= read_.lastRecordNo)
        SetCell(0, read_.recordNo + 2,
                read_.dayMode ? DayRowLabel(read_.recordNo) : MonthRowLabel(read_.shownText));
    read_.records.append(ReadRecord{recordDate_, dayHour_});
    answers_.append(RecordAnswers{});
    const int record = int(read_.records.size()) - 1;
    // The answer's value means nothing; that it came is what counts.
    if (!Ask(PositionRequest(AddressByteOf(request_.meter), IndexDigits(hourIndex_)), record)) {
        ShowUnanswered();
        CheckRecords();
        return;
    }
    read_.records.last().positioned = true;
    ReadVolume();
    ReadTime();
    if (request_.verify)
        VerifyRecord(record);
    CheckRecords();
}

void ArchiveReader::ReadVolume()
{
    const int record = int(read_.records.size()) - 1;
    const std::optional<QString> field = Ask(VolumeRequest(AddressByteOf(request_.meter), request_.forward), record);
    answers_.last().volume.append(field);
    if (!field) {
        ShowUnanswered();
        return;
    }
    ReadRecord& placed = read_.records.last();
    placed.volumeAnswered = true;
    placed.volumeField = *field;
    placed.volume = VolumeStep(read_.sums, ParseNumberOrZero(*field), read_.recordNo, read_.lastRecordNo);
    if (placed.volume)
        WriteRow(VolumeCells(read_.dayMode, read_.recordNo, *placed.volume));
}

void ArchiveReader::ReadTime()
{
    const int record = int(read_.records.size()) - 1;
    const std::optional<QString> field =
        Ask(OperatingTimeRequest(AddressByteOf(request_.meter), request_.forward), record);
    answers_.last().time.append(field);
    if (!field) {
        ShowUnanswered();
        return;
    }
    ReadRecord& placed = read_.records.last();
    placed.timeAnswered = true;
    placed.timeField = *field;
    const HoursMinutes time = ParseHoursMinutes(*field);
    emit TimeAnswered(time.hoursText, time.minutesText);
    placed.operatingTime = TimeStep(read_.sums, time, read_.recordNo, read_.lastRecordNo);
    if (placed.operatingTime)
        WriteTimeRow(read_.recordNo, *placed.operatingTime, time);
}

void ArchiveReader::WriteTimeRow(int record, const TimeFigures& figures, const HoursMinutes& time)
{
    WriteRow(TimeCells(read_.dayMode, record, figures, time));
    if (figures.kind == FigureKind::Base)
        SetCell(5, record + 1, BasePeriodCell);
}

// The record's volume and operating time once more, while it is positioned;
// two answers that differ call for a third, and what stands is the record's.
void ArchiveReader::VerifyRecord(int record)
{
    const std::uint8_t address = AddressByteOf(request_.meter);
    RecordAnswers& answers = answers_[record];
    for (int round = 0; round < 2; ++round) {
        if (round == 0 || StandingAnswerOf(answers.volume).askAgain)
            answers.volume.append(Ask(VolumeRequest(address, request_.forward), record));
        if (round == 0 || StandingAnswerOf(answers.time).askAgain)
            answers.time.append(Ask(OperatingTimeRequest(address, request_.forward), record));
    }
    if (SettleRecord(record))
        RewriteRecordRows();
    if (!read_.records[record].Answered())
        ShowUnanswered();
}

void ArchiveReader::ShowUnanswered()
{
    // Stands until the next record's label replaces it.
    read_.shownText = RecordErrorText;
    emit RecordUnanswered();
}

// The records to doubt are asked again: any whose answer came in doubt, and
// the fewest whose removal leaves every other answered record's counters in
// order (and within what the pipe can carry). Each is positioned and asked
// its volume and operating time once more; two answers that differ call for
// a third; what stands is the record's, and a record asked again is not
// doubted for its order again (a counter reset stays as the meter says).
void ArchiveReader::CheckRecords()
{
    const double pipeLimit = PipeLimitPerHour(request_.diameterMm);
    for (;;) {
        QList<bool> confirmed;
        for (const RecordAnswers& answers : std::as_const(answers_))
            confirmed.append(answers.volume.size() >= 2 && answers.time.size() >= 2);
        QList<int> doubted = RecordsOutOfOrder(read_.records, confirmed, pipeLimit);
        // A record already asked again is not asked for a doubt once more.
        for (const int record : std::as_const(doubtful_)) {
            if (!doubted.contains(record) && !confirmed.value(record))
                doubted.append(record);
        }
        doubtful_.clear();
        if (doubted.isEmpty())
            return;
        std::sort(doubted.begin(), doubted.end());
        for (const int record : std::as_const(doubted))
            AskRecordAgain(record);
        for (const int record : std::as_const(doubted)) {
            const RecordAnswers& answers = answers_[record];
            if (StandingAnswerOf(answers.volume).askAgain || StandingAnswerOf(answers.time).askAgain)
                AskRecordAgain(record);
        }
        bool changed = false;
        for (const int record : std::as_const(doubted))
            changed = SettleRecord(record) || changed;
        if (changed)
            RewriteRecordRows();
        if (!read_.records.last().Answered())
            ShowUnanswered();
    }
}

// Positions the record again and asks its volume and operating time; an
// unanswered positioning counts as neither answered.
void ArchiveReader::AskRecordAgain(int record)
{
    if (!askedAgain_.contains(record)) {
        askedAgain_.append(record);
        read_.facts.recheckedRecords = int(askedAgain_.size());
    }
    const ReadRecord& placed = read_.records[record];
    const std::uint8_t address = AddressByteOf(request_.meter);
    RecordAnswers& answers = answers_[record];
    if (!Ask(PositionRequest(address, IndexDigits(HourIndexAt(placed.date, placed.hour))),
             record)) {
        answers.volume.append(std::nullopt);
        answers.time.append(std::nullopt);
        return;
    }
    read_.records[record].positioned = true;
    answers.volume.append(Ask(VolumeRequest(address, request_.forward), record));
    answers.time.append(Ask(OperatingTimeRequest(address, request_.forward), record));
}

// The record's fields become the answers that stand; true when they changed.
bool ArchiveReader::SettleRecord(int record)
{
    ReadRecord& placed = read_.records[record];
    const std::optional<QString> volume = Standing(answers_[record].volume);
    const std::optional<QString> time = Standing(answers_[record].time);
    const bool changed = placed.volumeField != volume || placed.timeField != time
                         || placed.volumeAnswered != volume.has_value() || placed.timeAnswered != time.has_value();
    placed.volumeAnswered = volume.has_value();
    placed.volumeField = volume;
    placed.timeAnswered = time.has_value();
    placed.timeField = time;
    return changed;
}

void ArchiveReader::ForgetRecordInFlight()
{
    const int inFlight = read_.recordNo;
    if (int(read_.records.size()) <= inFlight)
        return; // dropped before the record was placed
    // Its answers leave the rows and the sums first, then the record goes.
    read_.records[inFlight] = ReadRecord{read_.records[inFlight].date, read_.records[inFlight].hour};
    answers_[inFlight] = RecordAnswers{};
    RewriteRecordRows();
    read_.records.resize(inFlight);
    answers_.resize(inFlight);
    doubtful_.removeAll(inFlight);
    askedAgain_.removeAll(inFlight);
    read_.facts.recheckedRecords = int(askedAgain_.size());
    if (lastAnswerRecord_ >= inFlight)
        lastAnswerRecord_ = inFlight - 1;
}

// The figures and rows of every record made afresh from the answers that stand.
void ArchiveReader::RewriteRecordRows()
{
    ReadRecords& records = read_.records;
    for (int row = 1; row <= int(records.size()); ++row)
        for (int column = 1; column < 6; ++column)
            SetCell(column, row, QLatin1String(ClearedCells[column]));
    read_.sums = ReadSums{};
    for (int k = 0; k < int(records.size()); ++k) {
        ReadRecord& record = records[k];
        record.volume = std::nullopt;
        record.operatingTime = std::nullopt;
        if (!record.positioned)
            continue;
        if (record.volumeAnswered) {
            record.volume = VolumeStep(read_.sums, ParseNumberOrZero(record.volumeField.value_or(QString())), k,
                                       read_.lastRecordNo);
            if (record.volume)
                WriteRow(VolumeCells(read_.dayMode, k, *record.volume));
        }
        if (record.timeAnswered) {
            const HoursMinutes time = ParseHoursMinutes(record.timeField.value_or(QString()));
            emit TimeAnswered(time.hoursText, time.minutesText);
            record.operatingTime = TimeStep(read_.sums, time, k, read_.lastRecordNo);
            if (record.operatingTime)
                WriteTimeRow(k, *record.operatingTime, time);
        }
    }
}

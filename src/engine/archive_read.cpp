#include "archive_read.h"

#include "archive/date_steps.h"
#include "archive/hour_index.h"
#include "archive/present_hour.h"
#include "archive/record_recheck.h"
#include "archive/row_texts.h"
#include "bcomport.h"
#include "meter_ask.h"
#include "meter_line.h"
#include "protocol/field_parse.h"
#include "protocol/request_frames.h"
#include "qlm_error.h"
#include "scope_guard.h"

namespace {

const char* const ClearedCells[] = {"", "0", "0", "0", "00", "0"};

// A record's answers to its volume and its operating time, in the order given.
struct RecordAnswers {
    QList<std::optional<QString>> volume;
    QList<std::optional<QString>> time;
};

std::optional<QString> Answered(bool answered, const std::optional<QString>& field)
{
    return answered ? field : std::nullopt;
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

std::optional<QString> ArchiveReader::Ask(const MeterRequest& request)
{
    return AskMeter(line_, link_, request, request_.meter, request_.waitTicks);
}

void ArchiveReader::Begin(const ArchiveReadRequest& request)
{
    request_ = request;
    read_ = ArchiveRead{};
    reading_ = false;
    stopped_ = false;
    read_.dayMode = request.dayMode;
    read_.daysInMonth = request.daysInMonth > 0 ? request.daysInMonth
                                                : DaysInMonthOf(request.start.year(), request.start.month());
    read_.lastRecordNo = -1;
    read_.facts.forward = request.forward;
    read_.facts.startedAt = request.startedAt;
    recordDate_ = request.start;
    dayHour_ = request.hour;

    const QStringList headings{QStringLiteral("Дата"),   QStringLiteral("V м3"),
                               request.dayMode ? QStringLiteral("Vчас.м3") : QStringLiteral("Vсут.м3"),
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
    read_.lastRecordNo = read_.dayMode ? 24 : read_.daysInMonth;
    read_.facts.planned = read_.lastRecordNo + 1;
    read_.sums = ReadSums{};
    reading_ = true;
    // However the read ends, its period ends where the status last stood.
    ScopeExit ends([this] {
        reading_ = false;
        read_.toText = PeriodText(read_.shownText);
    });
    try {
        for (;;) {
            if (read_.recordNo <= read_.lastRecordNo) {
                PlaceRecord(); // may make this record the last
                ReadOneRecord();
            }
            if (read_.recordNo > read_.lastRecordNo)
                break;
            const RecordPlace next = NextRecordPlace({recordDate_, dayHour_}, read_.lastRecordNo);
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
        if (!read_.records.isEmpty()) {
            read_.facts.end = ReadEnd::Failed;
            for (const std::optional<QString>& cell : TotalsRow(read_.dayMode, int(read_.records.size()), read_.sums).cells)
                read_.facts.brokenOffTotals.append(cell.value_or(QStringLiteral("0")));
        }
        throw;
    }
    reading_ = false;
    WriteRow(TotalsRow(read_.dayMode, read_.recordNo, read_.sums));
    read_.totalsWritten = true;
}

void ArchiveReader::PlaceRecord()
{
    read_.recordYear = std::uint16_t(recordDate_.year());
    hourIndex_ = HourIndexOf(recordDate_.month(), recordDate_.day(), dayHour_);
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
    // The answer's value means nothing; that it came is what counts.
    if (!Ask(PositionRequest(AddressByteOf(request_.meter), IndexDigits(hourIndex_)))) {
        ShowUnanswered();
        return;
    }
    read_.records.last().positioned = true;
    ReadVolume();
    ReadTime();
    RecheckLastRecord();
}

void ArchiveReader::ReadVolume()
{
    const std::optional<QString> field = Ask(VolumeRequest(AddressByteOf(request_.meter), request_.forward));
    if (!field) {
        ShowUnanswered();
        return;
    }
    read_.records.last().volumeAnswered = true;
    read_.records.last().volumeField = *field;
    WriteRow(ApplyRecordVolume(read_.sums, ParseNumberOrZero(*field), read_.recordNo, read_.lastRecordNo));
}

void ArchiveReader::ReadTime()
{
    const std::optional<QString> field = Ask(OperatingTimeRequest(AddressByteOf(request_.meter), request_.forward));
    if (!field) {
        ShowUnanswered();
        return;
    }
    read_.records.last().timeAnswered = true;
    read_.records.last().timeField = *field;
    const HoursMinutes time = ParseHoursMinutes(*field);
    emit TimeAnswered(time.hoursText, time.minutesText);
    WriteRow(ApplyRecordTime(read_.sums, time, read_.recordNo, read_.lastRecordNo));
}

void ArchiveReader::ShowUnanswered()
{
    // Stands until the next record's label replaces it.
    read_.shownText = RecordErrorText;
    emit RecordUnanswered();
}

// A record whose counters contradict the last answered record before it
// (a volume going back, an operating time growing faster than the hours):
// both are positioned and asked again; two equal answers stand, three
// different leave the value unanswered.
void ArchiveReader::RecheckLastRecord()
{
    ReadRecords& records = read_.records;
    if (records.isEmpty() || !records.last().Answered())
        return;
    const qsizetype current = records.size() - 1;
    qsizetype previous = current - 1;
    while (previous >= 0 && !records[previous].Answered())
        --previous;
    if (previous < 0 || !RecordsContradict(records[previous], records[current]))
        return;
    ++read_.facts.recheckedRecords;

    const auto askAgain = [this](const ReadRecord& record, RecordAnswers& answers) {
        const std::uint8_t address = AddressByteOf(request_.meter);
        if (!Ask(PositionRequest(address, IndexDigits(HourIndexOf(record.date.month(), record.date.day(), record.hour))))) {
            answers.volume.append(std::nullopt);
            answers.time.append(std::nullopt);
            return;
        }
        answers.volume.append(Ask(VolumeRequest(address, request_.forward)));
        answers.time.append(Ask(OperatingTimeRequest(address, request_.forward)));
    };
    const qsizetype asked[] = {previous, current};
    RecordAnswers answers[2];
    for (int i = 0; i < 2; ++i) {
        const ReadRecord record = records[asked[i]];
        answers[i] = {{Answered(record.volumeAnswered, record.volumeField)},
                      {Answered(record.timeAnswered, record.timeField)}};
        askAgain(record, answers[i]);
    }
    for (int i = 0; i < 2; ++i) {
        if (StandingAnswerOf(answers[i].volume).askAgain || StandingAnswerOf(answers[i].time).askAgain)
            askAgain(records[asked[i]], answers[i]);
    }
    for (int i = 0; i < 2; ++i) {
        ReadRecord& record = records[asked[i]];
        const std::optional<QString> volume = StandingAnswerOf(answers[i].volume).field;
        const std::optional<QString> time = StandingAnswerOf(answers[i].time).field;
        record.volumeAnswered = volume.has_value();
        record.volumeField = volume;
        record.timeAnswered = time.has_value();
        record.timeField = time;
    }
    RewriteRecordRows();
    if (!records.last().Answered())
        ShowUnanswered();
}

// The rows of every record written afresh from the answers that stand.
void ArchiveReader::RewriteRecordRows()
{
    const ReadRecords& records = read_.records;
    for (int row = 1; row <= int(records.size()); ++row)
        for (int column = 1; column < 6; ++column)
            SetCell(column, row, QLatin1String(ClearedCells[column]));
    read_.sums = ReadSums{};
    for (int k = 0; k < int(records.size()); ++k) {
        const ReadRecord& record = records[k];
        if (!record.positioned)
            continue;
        if (record.volumeAnswered)
            WriteRow(ApplyRecordVolume(read_.sums, ParseNumberOrZero(record.volumeField.value_or(QString())), k,
                                       read_.lastRecordNo));
        if (record.timeAnswered) {
            const HoursMinutes time = ParseHoursMinutes(record.timeField.value_or(QString()));
            emit TimeAnswered(time.hoursText, time.minutesText);
            WriteRow(ApplyRecordTime(read_.sums, time, k, read_.lastRecordNo));
        }
    }
}

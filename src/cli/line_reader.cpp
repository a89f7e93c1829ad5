#include "line_reader.h"

#include "archive/hour_index.h"
#include "cli/cli_text.h"
#include "archive/record_cells.h"
#include "cli/batch_files.h"
#include "export/statistics_export.h"
#include "meter_line.h"
#include "meter_link.h"
#include "protocol/modem_call.h"
#include "qlm_error.h"

#include <algorithm>

void FinishCutTable(ArchiveRead& read)
{
    if (read.records.isEmpty() || read.totalsWritten)
        return;
    const RowWrites totals = TotalsRowOf(read);
    for (int column = 0; column < int(totals.cells.size()); ++column)
        if (totals.cells[column])
            read.table.SetCell(column, totals.row, *totals.cells[column]);
    read.totalsWritten = true;
}

LineReader::LineReader(std::function<void(const QString&)> showError, int tickMs)
    : engine_(std::make_unique<MeterEngine>(tickMs)), showError_(std::move(showError))
{
    connect(&engine_->Reader(), &ArchiveReader::RecordPlaced, this,
            [this](int record, int, int hourIndex) { OnRecordPlaced(record, hourIndex); });
    // A dropped call dialled again is said as it comes, with the record the read goes on from.
    connect(engine_.get(), &MeterEngine::Redialling, this, [this](int attempt, int redials, int record) {
        const QString text = RedialText(attempt, redials) + CliText("progress", ", record %1").arg(record + 1);
        if (OnNotice)
            OnNotice(text);
        else if (showError_)
            showError_(text);
    });
    connect(engine_.get(), &MeterEngine::Connected, this, [this](const ConnectResult& connected) {
        meterSilent_ = connected.failure == ReadFailure::MeterSilent ||
                       connected.failure == ReadFailure::ModemNotConnected;
        // Whoever registered as the modem, the meter behind it must be the
        // one named: another is asked no record.
        if (!wantedSerial_.isEmpty() && connected.identity.Identified()) {
            const QString answered = SerialShown(connected.identity.serialAnswer);
            if (answered != wantedSerial_) {
                otherSerial_ = answered;
                StopRead();
            }
        }
    });
}

LineReader::~LineReader() = default;

MeterReadResult LineReader::Read(const MeterReadRequest& request)
{
    MeterReadResult result;
    result.request = request;
    const bool dayMode = request.period.dayMode;
    asked_ = PeriodRecordCount(request.period);
    // A signal that came before the meter was asked anything: it never was.
    if (Interrupted()) {
        result.outcome = NotReachedOutcome({}, StoppedBeforeText, asked_);
        return result;
    }
    stopWhenSilent_ = request.stopWhenSilent;
    meterSilent_ = false;
    stopPressed_ = false;
    wantedSerial_ = request.serial;
    otherSerial_.clear();

    ArchiveReadRequest period;
    period.dayMode = dayMode;
    period.start = request.period.start;
    period.hour = dayMode ? request.period.hour : 0;
    period.forward = !request.reverse;
    period.startedAt = Now();
    period.verify = request.verify;
    reading_ = true;
    result.read = engine_->ReadArchive(
        {request.port, request.link, request.address, request.waitMs, request.redials, request.connectTimeoutMs}, period);
    reading_ = false;
    if (!otherSerial_.isEmpty()) {
        // Nothing of another meter is kept or written.
        const QString text = QStringLiteral("другой счётчик: серийный номер %1, а не %2").arg(otherSerial_, wantedSerial_);
        if (showError_)
            showError_(text);
        result.otherMeter = true;
        result.read.read = ArchiveRead();
        result.outcome.asked = asked_;
        result.outcome.failure = text;
        result.outcome.serial = otherSerial_;
        return result;
    }

    const ArchiveReadResult& read = result.read;
    if (!read.message.isEmpty() && showError_)
        showError_(QlmError(read.message, read.detail).fullText());
    else if (read.failure == ReadFailure::MeterSilent && showError_)
        showError_(read.FailureText());
    result.lineFailed = read.LineFailed();
    const bool lineLost = read.failure == ReadFailure::LineLost;
    if (lineLost || read.failure == ReadFailure::CallLost || read.failure == ReadFailure::OtherMeter)
        FinishCutTable(result.read.read);
    result.outcome = OutcomeOf(result.read, lineLost);
    result.hasTable = !read.read.records.isEmpty();
    return result;
}

MeterOutcome LineReader::OutcomeOf(const ArchiveReadResult& result, bool lineLost) const
{
    MeterOutcome outcome;
    const ArchiveRead& read = result.read;
    // A port that could not be opened reached no meter: the port's own
    // message says why.
    if (result.failure == ReadFailure::PortFailed) {
        outcome = NotReachedOutcome({}, OneLine(QlmError(result.message, result.detail).fullText().replace(
                                            QLatin1Char('\n'), QLatin1String(": "))),
                                    asked_);
        return outcome;
    }
    // A read cut short by the line is "прервано" (a resumed batch reads it
    // again); the error itself went to the user as it came.
    if (!result.message.isEmpty() && !lineLost)
        outcome.failure = result.message;
    else if (result.failure == ReadFailure::ModemNotConnected)
        outcome.failure = result.FailureText();
    // "нет ответа", and the note says what the line saw.
    if (result.failure == ReadFailure::MeterSilent)
        outcome.silence = result.FailureText();
    if (result.identity.Identified())
        outcome.serial = SerialShown(result.identity.serialAnswer);
    // A call that ended under the read cut it as a lost line does, and so
    // does another meter behind the call dialled again; the status says
    // which ("связь прервана", "другой счётчик").
    outcome.interrupted = lineLost || result.failure == ReadFailure::CallLost
                          || result.failure == ReadFailure::OtherMeter || Interrupted();
    outcome.answered = int(std::count_if(read.records.cbegin(), read.records.cend(),
                                         [](const ReadRecord& r) { return r.Answered(); }));
    // A read that ended by itself asked what it positioned (the present may
    // have cut it short); one that was stopped or cut short asked its whole
    // period.
    outcome.asked = stopPressed_ || outcome.interrupted || !read.recordsReached ? asked_ : int(read.records.size());
    // The totals of a read that got no answer are only the cleared sums.
    if (outcome.answered > 0 && read.totalsWritten) {
        const ReadTotals totals = TotalsOf(read);
        outcome.totalVolume = TotalsVolumeText(totals).trimmed();
        outcome.totalTime = TotalsTimeText(totals).trimmed();
    }
    // The present cut the period short: the read covers the hours it took.
    if (read.facts.end == ReadEnd::AtPresent && !read.records.isEmpty())
        outcome.readToPresent = RecordDateTime(read.records.last());
    outcome.askedAgain = result.askedAgain;
    outcome.recheckedRecords = read.facts.recheckedRecords;
    outcome.lineDelayMs = result.lineDelayMs;
    return outcome;
}

void LineReader::HangUp()
{
    engine_->HangUp();
}

void LineReader::Interrupt(int number)
{
    if (signal_ != 0) {
        // A further signal: the ending hurries (no more tries, no hang-up
        // pause) but still writes what was read.
        engine_->Line().SetClosing(true);
        return;
    }
    signal_ = number;
    if (!reading_)
        return;
    // A dial ends at once; a read under way after its record. A read still
    // connecting ends at once, whatever it waits for, and asks no record.
    if (engine_->Link().State() == LinkState::Dialling)
        engine_->Stop();
    else
        StopRead();
}

void LineReader::StopRead()
{
    if (stopPressed_)
        return;
    stopPressed_ = true;
    engine_->Stop();
}

void LineReader::OnRecordPlaced(int record, int hourIndex)
{
    if (OnRecord)
        OnRecord(record, asked_, HourIndexLabel(hourIndex));
    if (Interrupted() || (stopWhenSilent_ && meterSilent_))
        StopRead();
}

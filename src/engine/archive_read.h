#pragma once

#include "archive/archive_read_value.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

struct MeterRequest;

class MeterLine;
class MeterLink;

// The read of one day (a record an hour, 25 records), one month (a record
// a day) or a range of hours (a record an hour after the base) of a meter's
// archive.
struct ArchiveReadRequest {
    bool dayMode = true;
    QDate start;
    int hour = 0; // the hour of the first record; a month read starts at 0
    bool forward = true;
    int meter = 1;
    int waitTicks = 10;
    int daysInMonth = 0; // of the period's month; 0: the start's month's
    QDateTime startedAt; // the press: no record past this present is asked
    // Every record's volume and operating time asked twice: two equal
    // answers stand, otherwise a third decides.
    bool verify = false;
    // The meter's pipe in mm, as it answered: bounds what a record may add
    // to the one before (PipeLimitPerHour); 0 bounds nothing.
    int diameterMm = 0;
    // Above 0: a range read of that many consecutive hours after its base
    // record, which `start` and `hour` (0 to 23) name; `dayMode` is then true.
    // Hours step on the clock (NextHourPlace): no slot is asked twice.
    int rangeHours = 0;
};

// The status text of a record the meter did not answer.
inline const QString RecordErrorText = QStringLiteral("ошибка");

// Reads a period of the archive on the line, record by record: positions
// the meter on the record's hour, asks its volume and its operating time
// (twice when verifying), asks again the fewest records whose counters are
// out of order with the rest and any record whose answer came in doubt
// (bytes after it before the next request), and gives each record its
// figures and writes the statistics table's cells from them as it goes.
// Each record is told as it is placed and each cell as it is written, so a
// view can follow; the whole read is a value.
class ArchiveReader : public QObject {
    Q_OBJECT
public:
    ArchiveReader(MeterLine& line, MeterLink& link, QObject* parent = nullptr);

    // A read begins: the table cleared under its headings, its facts set.
    // Nothing goes down the line.
    void Begin(const ArchiveReadRequest& request);
    // Reads the records from the first to the last, then writes the totals
    // row. A read stopped before its records reads none. The port's errors
    // are raised as they come; the read keeps what it read, ended Failed
    // with the totals of what it read in its facts.
    void ReadAll();
    // The reply wait, once the connect knows the link's.
    void SetWaitTicks(int ticks) { request_.waitTicks = ticks; }
    // The meter's address, once the connect has found it.
    void SetMeter(int meter) { request_.meter = meter; }
    // The meter's pipe, once the connect has asked it.
    void SetDiameter(int mm) { request_.diameterMm = mm; }
    // What the read does when its modem call drops under a record: true
    // when the call is up again to the same meter, and the read goes on
    // from the record that was in flight, positioned again; false ends the
    // read (CallLostError). Raises what the call raises (another meter).
    void SetCallAgain(std::function<bool()> callAgain) { callAgain_ = std::move(callAgain); }
    // The read ends after the record under way; one still connecting ends
    // before its first record.
    void Stop();
    bool Stopped() const { return stopped_; }
    // Records are being read.
    bool Reading() const { return reading_; }

    const ArchiveRead& Read() const { return read_; }
    // Where the record under way (or the last) lies: its date and the read's hour counter.
    QDate RecordDate() const { return recordDate_; }
    int RecordHour() const { return dayHour_; }

signals:
    // The read got past its connect: its records are read from now on.
    void RecordsBegin();
    // A record is placed: its number from 0, the records the period holds,
    // and its hour index.
    void RecordPlaced(int record, int planned, int hourIndex);
    void CellWritten(int column, int row, const QString& text);
    // A request of the record under way went unanswered.
    void RecordUnanswered();
    // An operating time was taken into the table: its hours and minutes as the meter gave them.
    void TimeAnswered(const QString& hours, const QString& minutes);

private:
    void SetCell(int column, int row, const QString& text);
    void WriteRow(const RowWrites& writes);
    // Columns 3 to 5 of a record's row; the base's period cell says 0.
    void WriteTimeRow(int record, const TimeFigures& figures, const HoursMinutes& time);
    void PlaceRecord();
    void ReadOneRecord();
    void ReadVolume();
    void ReadTime();
    void VerifyRecord(int record);
    void ShowUnanswered();
    void CheckRecords();
    void AskRecordAgain(int record);
    bool SettleRecord(int record);
    void RewriteRecordRows();
    // The record in flight when the call dropped is forgotten, its rows and
    // sums made afresh from the records before it, to be read again whole.
    void ForgetRecordInFlight();
    // Asks for the record `record`; a doubt the line raises about the
    // answer before goes to the record that answer belonged to.
    std::optional<QString> Ask(const MeterRequest& request, int record);

    // A record's answers to its volume and operating-time requests, in the
    // order given (nothing for one unanswered).
    struct RecordAnswers {
        QList<std::optional<QString>> volume;
        QList<std::optional<QString>> time;
    };

    MeterLine& line_;
    MeterLink& link_;
    ArchiveReadRequest request_;
    ArchiveRead read_;
    QList<RecordAnswers> answers_; // by record
    QList<int> doubtful_;          // records whose answer came in doubt, to ask again
    QList<int> askedAgain_;        // records asked again, once each in the count
    int lastAnswerRecord_ = -1;    // the record the last answer belonged to
    QDate recordDate_;
    int dayHour_ = 0;
    int hourIndex_ = 0;
    bool reading_ = false;
    bool stopped_ = false;
    std::function<bool()> callAgain_;
};

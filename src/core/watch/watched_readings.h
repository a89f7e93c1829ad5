#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The meter's current readings as the watch shows them side by side.

// The digits of the current readings' requests.
inline constexpr int ReverseVolumeReading = 0;
inline constexpr int ForwardVolumeReading = 1;
inline constexpr int OperatingTimeReading = 3;
inline constexpr int FlowReading = 4;
inline constexpr int FlowPercentReading = 6;

struct WatchedQuantity {
    int index;     // the request's digit
    QString name;  // with its unit: "V прямой, м³"
    QString about; // what a name alone does not say, for its tool tip; mostly empty
};
// The five, in the order they are shown, asked for and logged.
const QList<WatchedQuantity>& WatchedQuantities();

// What a reading's request gave.
struct ReadingAnswer {
    bool answered = false; // the reply held the meter's address byte
    QString field;         // the 8 characters after it
};

// A field read as a value.
struct ReadingValue {
    QString text;  // as the meter sent it without its blanks; the operating time as "123:45"
    double number; // the operating time in hours: 123.75
    double step;   // what the field's last digit is worth: 0.001 for "4321.500"
};

// The field of reading `index` as a value: a number as the current readings
// take it (blanks only before it, a zero byte ends it). The operating time
// is hours, "." and two minute digits below 60 ("123.45"), or whole hours.
// Nothing when the field is none of these.
std::optional<ReadingValue> ReadingValueOf(int index, QStringView field);

// One reading over the watch: the last value read stays when a later
// request goes unanswered or gives no number, greyed, with its time.
struct WatchedReading {
    enum class State { NotAsked, Fresh, Unanswered, Unreadable };
    State state = State::NotAsked;
    std::optional<ReadingValue> value; // the last value read
    QDateTime readAt;                  // when that value was read
    QDateTime askedAt;                 // when the reading was last asked for

    // The value shown is not of the last request.
    bool Kept() const { return state == State::Unanswered || state == State::Unreadable; }
};

// Takes reading `index`'s answer, asked for at `at`.
void TakeAnswer(WatchedReading& reading, int index, const ReadingAnswer& answer, const QDateTime& at);

// Why a reading is greyed, and since when its value stands: empty while it
// is fresh; "нет ответа, значение от 12:30:05" or "ошибка в данных, ...";
// "нет ответа" alone while nothing was ever read.
QString ReadingNote(const WatchedReading& reading);

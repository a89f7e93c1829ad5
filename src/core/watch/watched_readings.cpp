/*
 * Turns the fields of a meter's current readings into values and remembers the last good one of
 * each reading. TakeAnswer passes an answered field to ReadingValueOf, where the number parser
 * decides first whether it is a number; the operating time is then split into hours and minutes,
 * the others stay plain decimals. The outcome is stored in the caller's WatchedReading, from whose
 * state and times ReadingNote makes its text.
 */
#include "watch/watched_readings.h"

#include "protocol/field_parse.h"

#include <algorithm>
#include <cmath>

namespace {

QStringView UpToZero(QStringView field)
{
    // Without a zero byte indexOf gives -1 and the whole field counts. The result is a view into
    // the caller's characters, not a copy.
    const qsizetype end = field.indexOf(QChar(u'\0'));
    return end < 0 ? field : field.first(end);
}

// What the last digit of a number's text is worth: 10 to the power of its
// exponent less its decimals ("4321.500": 0.001, "1.5E3": 100).
double LastDigitStep(QStringView text)
{
    const qsizetype e = text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    const QStringView mantissa = e < 0 ? text : text.first(e);
    const qsizetype dot = mantissa.indexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : int(mantissa.size() - dot - 1);
    // The exponent may carry a sign: "2.50E-1" has 2 decimals and exponent -1, so its last digit
    // is worth 0.001.
    const int exponent = e < 0 ? 0 : text.sliced(e + 1).toInt();
    return std::pow(10.0, exponent - decimals);
}

// "123.45" as 123 hours 45 minutes; "123" as whole hours.
std::optional<ReadingValue> OperatingTimeOf(const QString& text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString hoursText = dot < 0 ? text : text.left(dot);
    const QString minutesText = dot < 0 ? QStringLiteral("00") : text.mid(dot + 1);
    bool hoursOk = false;
    bool minutesOk = false;
    const qlonglong hours = hoursText.toLongLong(&hoursOk);
    const int minutes = minutesText.toInt(&minutesOk);
    const bool digitsOnly = std::all_of(hoursText.cbegin(), hoursText.cend(), [](QChar c) { return c.isDigit(); });
    // A field can be a valid number and still fail here: "123.75" because 75 is past the last
    // minute, "123.5" because it has one minute digit.
    if (!hoursOk || !digitsOnly || hoursText.isEmpty() || !minutesOk || minutesText.size() != 2 || minutes >= 60)
        return std::nullopt;
    // Hours pass through the integer and lose leading zeros, minutes stay text and keep theirs:
    // "007.05" becomes "7:05".
    return ReadingValue{QStringLiteral("%1:%2").arg(hours).arg(minutesText), double(hours) + minutes / 60.0, 1.0 / 60};
}

} // namespace

// An entry's position is not its request digit: digit 1 stands first and digit 0 second, so look a
// quantity up by its index field.
const QList<WatchedQuantity>& WatchedQuantities()
{
    // The T, V and Q are Latin letters.
    static const QList<WatchedQuantity> quantities{
        {ForwardVolumeReading, QStringLiteral("V прямой, м³")},
        {ReverseVolumeReading, QStringLiteral("V реверс, м³")},
        {OperatingTimeReading, QStringLiteral("T работы, ч:мин")},
        {FlowReading, QStringLiteral("Q, м³/ч")},
        // Not to be taken for the comparison of the mean flow with ΔV/Δt,
        // which is a per cent too.
        {FlowPercentReading, QStringLiteral("Q, %"),
         QStringLiteral("Текущий расход в процентах — показание самого счетчика "
                        "(то же, что «Просмотр» показывает как «Q = … %.»).\n"
                        "Это не сравнение с ΔV/Δt: его дает строка «Q ср. … % от ΔV/Δt» ниже.")},
    };
    return quantities;
}

std::optional<ReadingValue> ReadingValueOf(int index, QStringView field)
{
    const std::optional<double> number = ParseNumberWithoutTrailingSpaces(field);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    const QString text = UpToZero(field).trimmed().toString();
    if (index == OperatingTimeReading)
        return OperatingTimeOf(text);
    return ReadingValue{text, *number, LastDigitStep(text)};
}

void TakeAnswer(WatchedReading& reading, int index, const ReadingAnswer& answer, const QDateTime& at)
{
    reading.askedAt = at;
    if (!answer.answered) {
        reading.state = WatchedReading::State::Unanswered;
        return;
    }
    std::optional<ReadingValue> value = ReadingValueOf(index, answer.field);
    if (!value) {
        reading.state = WatchedReading::State::Unreadable;
        return;
    }
    // Only this path touches value and readAt, so they change together; the early returns above
    // leave the older pair standing beside the new askedAt.
    reading.state = WatchedReading::State::Fresh;
    reading.value = std::move(value);
    reading.readAt = at;
}

QString ReadingNote(const WatchedReading& reading)
{
    // A reading not asked for yet is not kept either, so its note is empty like a fresh one's.
    if (!reading.Kept())
        return {};
    const QString why = reading.state == WatchedReading::State::Unanswered ? QStringLiteral("нет ответа")
                                                                           : QStringLiteral("ошибка в данных");
    if (!reading.value)
        return why;
    return why + QStringLiteral(", значение от ") + reading.readAt.toString(QStringLiteral("HH:mm:ss"));
}

/*
 * Checks how single answers of a meter under watch turn into values, flows, texts and log rows. An
 * eight-character field is parsed into a value with the weight of its last digit, and that weight
 * becomes the uncertainty of a flow worked out from two counter readings. The later tests feed
 * answers one by one into a WatchState, which joins these parts and gives the counter flow, the
 * mean flow and the row to log. Times are offsets from one fixed noon, so intervals and clock
 * texts come out exact.
 */
#include "qt_printers.h"
#include "watch/counter_flow.h"
#include "watch/watch_state.h"
#include "watch/watched_readings.h"

#include <gtest/gtest.h>

namespace {

const QDateTime Noon(QDate(2014, 10, 20), QTime(12, 0));

// The field must hold at least 8 bytes, since exactly 8 are read whatever the literal's length.
// Shorter numbers are therefore padded with blanks in front, as in "   1.234".
ReadingAnswer Answer(const char* field)
{
    return {true, QString::fromLatin1(field, 8)};
}

const ReadingAnswer NoAnswer{};

} // namespace

TEST(WatchedReadings, FieldsAsValues)
{
    // The step is the weight of the last digit sent: "4321.500" gives 0.001, "12345" gives 1, and
    // in "1.5E+3" the 5 stands for tenths of 1000, so 100. Index 3 is hours and minutes: "123.45"
    // is 123 + 45/60 = 123.75 with a step of one minute, 1/60.
    const struct {
        int index;
        const char* field; // 8 bytes
        const char* text;  // nullptr: not a value
        double number;
        double step;
    } cases[] = {
        {1, "4321.500", "4321.500", 4321.5, 0.001},
        {0, "  12.345", "12.345", 12.345, 0.001},
        {1, "   12345", "12345", 12345, 1},
        {1, "  1.5E+3", "1.5E+3", 1500, 100},
        {1, "12.3\0\0\0\0", "12.3", 12.3, 0.1},     // a short answer ends at its zero byte
        {4, "  -1.234", "-1.234", -1.234, 0.001},   // a reverse flow
        {6, "   12.50", "12.50", 12.5, 0.01},
        {3, "  123.45", "123:45", 123.75, 1.0 / 60},
        {3, "     123", "123:00", 123, 1.0 / 60},
        {3, "  123.05", "123:05", 123 + 5.0 / 60, 1.0 / 60},
        {3, "  123.60", nullptr, 0, 0},  // no minute 60
        {3, "   123.5", nullptr, 0, 0},  // one minute digit says nothing sure
        {3, "  -12.30", nullptr, 0, 0},
        {1, "4321.50 ", nullptr, 0, 0},  // a blank after the number
        {1, " 12a.345", nullptr, 0, 0},
        {4, "        ", nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // The explicit length keeps zero bytes inside the string, so cutting the text at the first
        // of them is left to ReadingValueOf.
        const std::optional<ReadingValue> value = ReadingValueOf(c.index, QString::fromLatin1(c.field, 8));
        if (!c.text) {
            EXPECT_FALSE(value.has_value());
            continue;
        }
        // An assertion that ends the test, because the lines after it dereference the optional.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->text, QString::fromLatin1(c.text));
        EXPECT_DOUBLE_EQ(value->number, c.number);
        EXPECT_DOUBLE_EQ(value->step, c.step);
    }
}

TEST(WatchedReadings, AFailedRequestKeepsTheLastValueGreyedWithItsTime)
{
    WatchedReading reading;
    EXPECT_FALSE(reading.Kept());
    // Without any earlier value the reading still counts as kept, but it holds nothing, so the
    // note has no time to name.
    TakeAnswer(reading, FlowReading, NoAnswer, Noon);
    EXPECT_TRUE(reading.Kept());
    EXPECT_FALSE(reading.value.has_value());
    EXPECT_EQ(ReadingNote(reading), QStringLiteral("нет ответа"));

    TakeAnswer(reading, FlowReading, Answer("   1.234"), Noon.addSecs(5));
    EXPECT_EQ(reading.state, WatchedReading::State::Fresh);
    EXPECT_EQ(reading.value->text, QStringLiteral("1.234"));
    EXPECT_EQ(reading.readAt, Noon.addSecs(5));
    EXPECT_EQ(ReadingNote(reading), QString());

    // The two times part here: askedAt moves on to 12:00:07, while the note names 12:00:05, when
    // the value still shown was read.
    TakeAnswer(reading, FlowReading, NoAnswer, Noon.addSecs(7));
    EXPECT_TRUE(reading.Kept());
    EXPECT_EQ(reading.value->text, QStringLiteral("1.234"));
    EXPECT_EQ(reading.askedAt, Noon.addSecs(7));
    EXPECT_EQ(ReadingNote(reading), QStringLiteral("нет ответа, значение от 12:00:05"));

    // An answer that is no number gets a state and a note of its own, apart from silence, yet it
    // too leaves the last good value and its time alone.
    TakeAnswer(reading, FlowReading, Answer("   1.2x4"), Noon.addSecs(9));
    EXPECT_EQ(reading.state, WatchedReading::State::Unreadable);
    EXPECT_EQ(reading.value->text, QStringLiteral("1.234"));
    EXPECT_EQ(ReadingNote(reading), QStringLiteral("ошибка в данных, значение от 12:00:05"));
}

TEST(CounterFlow, FlowFromTheCounterWithItsLastDigit)
{
    // The flow is the difference over the hours between: 0.1 in 300 s is 0.1 × 12 = 1.2, and a
    // step of 0.001 becomes 0.012. When the steps differ the coarser one counts: 0.1 over 0.1 h is
    // 1.0. The still meter shows that milliseconds enter the division, 0.001 / (1.8 / 3600) = 2.0,
    // while the seconds told are cut to 1.
    const struct {
        const char* name;
        CounterReading first, last;
        double flow, uncertainty;
        qint64 seconds;
    } cases[] = {
        {"a litre counter over an hour", {Noon, 100.0, 0.001}, {Noon.addSecs(3600), 101.234, 0.001}, 1.234, 0.001, 3600},
        {"over five minutes", {Noon, 100.0, 0.001}, {Noon.addSecs(300), 100.1, 0.001}, 1.2, 0.012, 300},
        {"a counter that gained a digit", {Noon, 9999.99, 0.01}, {Noon.addSecs(360), 10000.1, 0.1}, 1.1, 1.0, 360},
        {"a still meter", {Noon, 5.0, 0.001}, {Noon.addMSecs(1800), 5.0, 0.001}, 0.0, 2.0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<CounterFlow> flow = FlowFromCounter(c.first, c.last);
        ASSERT_TRUE(flow.has_value());
        EXPECT_NEAR(flow->flow, c.flow, 1e-9);
        EXPECT_NEAR(flow->uncertainty, c.uncertainty, 1e-9);
        EXPECT_EQ(flow->seconds, c.seconds);
    }
    // Readings at the same instant, or with the later one first, give no flow instead of a
    // division by zero or a wrong sign.
    EXPECT_FALSE(FlowFromCounter({Noon, 1, 0.001}, {Noon, 2, 0.001}).has_value());
    EXPECT_FALSE(FlowFromCounter({Noon, 1, 0.001}, {Noon.addSecs(-1), 2, 0.001}).has_value());
}

TEST(CounterFlow, MeanFlowWeighsEachIntervalByItsLength)
{
    FlowMean mean;
    EXPECT_FALSE(mean.Mean().has_value());
    // A single sample spans no interval, so it is its own mean until a second one arrives.
    mean.Add(Noon, 2.0);
    EXPECT_DOUBLE_EQ(*mean.Mean(), 2.0);
    mean.Add(Noon.addSecs(10), 4.0); // 10 s at a mean of 3
    EXPECT_DOUBLE_EQ(*mean.Mean(), 3.0);
    // The sums so far are 10 × 3 + 30 × 4 = 150 over 40 s, so 3.75; a plain average of the three
    // samples would give 3.33.
    mean.Add(Noon.addSecs(40), 4.0); // 30 s at 4
    EXPECT_DOUBLE_EQ(*mean.Mean(), (10 * 3.0 + 30 * 4.0) / 40);
    mean.Add(Noon.addSecs(20), 100.0); // a clock set back counts nothing
    EXPECT_DOUBLE_EQ(*mean.Mean(), (10 * 3.0 + 30 * 4.0) / 40);
}

TEST(CounterFlow, TheMeanAgainstTheCounter)
{
    const std::optional<FlowComparison> even = CompareFlows(1.2, {1.2, 0.012, 300});
    ASSERT_TRUE(even.has_value());
    EXPECT_DOUBLE_EQ(even->percent, 100.0);
    EXPECT_DOUBLE_EQ(even->uncertainty, 1.0);
    // The relative uncertainty of the counter flow is scaled by the percentage: 0.02 / 1.0 is 2 %,
    // and 2 % of 125 is 2.5.
    const std::optional<FlowComparison> high = CompareFlows(1.25, {1.0, 0.02, 300});
    EXPECT_DOUBLE_EQ(high->percent, 125.0);
    EXPECT_DOUBLE_EQ(high->uncertainty, 2.5);
    EXPECT_FALSE(CompareFlows(1.0, {0.0, 0.012, 300}).has_value());

    EXPECT_EQ(ComparisonText(1.2, even), QStringLiteral("Q ср. 1.200 м³/ч: 100.0 ± 1.0 % от ΔV/Δt"));
    EXPECT_EQ(ComparisonText(1.0, std::nullopt), QStringLiteral("Q ср. 1.000 м³/ч: ΔV/Δt = 0, сравнить не с чем"));
}

TEST(CounterFlow, TextsShowTwoDigitsOfTheUncertainty)
{
    // Small uncertainties get the decimals that show two of their digits: 0.012 needs 3, 1.8 needs
    // 1. The count stays between 0 and 6, so 180 gives 0 and 1e-9 gives 6; an uncertainty of zero
    // falls back to 3.
    const struct {
        double uncertainty;
        int decimals;
    } decimals[] = {{0.012, 3}, {0.1, 2}, {0.5, 2}, {1.8, 1}, {18, 0}, {180, 0}, {1e-9, 6}, {0, 3}};
    for (const auto& c : decimals)
        EXPECT_EQ(DecimalsFor(c.uncertainty), c.decimals) << c.uncertainty;

    EXPECT_EQ(CounterFlowText({1.2, 0.012, 300}), QStringLiteral("1.200 ± 0.012 м³/ч за 05:00"));
    EXPECT_EQ(CounterFlowText({36.04, 1.8, 2}), QStringLiteral("36.0 ± 1.8 м³/ч за 00:02"));
    // The flow takes as many decimals as its uncertainty: 0.001 is written 0.0010, so 1.234
    // becomes 1.2340. Hours appear in the time only when there are some, as in 3725 s = 1:02:05.
    EXPECT_EQ(CounterFlowText({1.234, 0.001, 3725}), QStringLiteral("1.2340 ± 0.0010 м³/ч за 1:02:05"));
}

TEST(WatchState, FlowSinceTheFirstAnsweredCounter)
{
    WatchState state;
    // An unanswered request must not start the interval. It begins with the answer at 60 s, so the
    // last reading at 420 s closes 360 s, not 420.
    state.Take(ForwardVolumeReading, NoAnswer, Noon);
    EXPECT_FALSE(state.FlowSinceStart().has_value());
    state.Take(ForwardVolumeReading, Answer("  100.00"), Noon.addSecs(60));
    EXPECT_FALSE(state.FlowSinceStart().has_value()); // one reading is no flow
    state.Take(FlowReading, Answer("   1.100"), Noon.addSecs(60));
    state.Take(ForwardVolumeReading, Answer("  100.05"), Noon.addSecs(120));
    state.Take(ForwardVolumeReading, Answer("  100.2x"), Noon.addSecs(150)); // no number: the last stays
    state.Take(FlowReading, Answer("   1.300"), Noon.addSecs(420));
    state.Take(ForwardVolumeReading, Answer("  100.12"), Noon.addSecs(420));
    const std::optional<CounterFlow> flow = state.FlowSinceStart();
    ASSERT_TRUE(flow.has_value());
    EXPECT_NEAR(flow->flow, 0.12 / (360.0 / 3600), 1e-9); // 1.2 m³/h
    EXPECT_NEAR(flow->uncertainty, 0.01 / (360.0 / 3600), 1e-9);
    // The two flow samples, 1.1 and 1.3, are joined by one interval, so the mean is their middle.
    EXPECT_DOUBLE_EQ(*state.MeanFlow(), 1.2);
    ASSERT_TRUE(state.Comparison().has_value());
    EXPECT_NEAR(state.Comparison()->percent, 100.0, 1e-9);
}

TEST(WatchState, TheLogRowHoldsWhatThisCycleRead)
{
    const QStringList heading{"Время", "V прямой, м³", "V реверс, м³", "T работы, ч:мин", "Q, м³/ч", "Q, %",
                              "ΔV/Δt, м³/ч", "± ΔV/Δt, м³/ч"};
    EXPECT_EQ(WatchLogHeading(), heading);

    WatchState state;
    const QDateTime first = Noon.addMSecs(250);
    state.Take(ForwardVolumeReading, Answer("4321.500"), first);
    state.Take(ReverseVolumeReading, Answer("  12.345"), first);
    state.Take(OperatingTimeReading, Answer("  123.45"), first);
    state.Take(FlowReading, Answer("   1.234"), first);
    state.Take(FlowPercentReading, Answer("   12.50"), first);
    EXPECT_EQ(WatchLogRow(first, state),
              (QStringList{"2014-10-20 12:00:00.250", "4321.500", "12.345", "123:45", "1.234", "12.50", "", ""}));

    // The next cycle: the reverse volume unanswered, the per cent unreadable.
    const QDateTime second = Noon.addMSecs(60'250);
    // Against the first cycle the counter gained 0.02 in 60 s, so 0.02 × 60 = 1.200, and its step
    // of 0.001 gives ± 0.060. The reverse volume and the per cent stay empty in this row:
    // repeating values of the cycle before would log them as read now.
    state.Take(ForwardVolumeReading, Answer("4321.520"), second);
    state.Take(ReverseVolumeReading, NoAnswer, second);
    state.Take(OperatingTimeReading, Answer("  123.46"), second);
    state.Take(FlowReading, Answer("   1.234"), second);
    state.Take(FlowPercentReading, Answer("   1x.50"), second);
    EXPECT_EQ(WatchLogRow(second, state),
              (QStringList{"2014-10-20 12:01:00.250", "4321.520", "", "123:46", "1.234", "", "1.200", "0.060"}));

    // A field is quoted only when it holds a comma or a quote, and a quote inside it is doubled.
    EXPECT_EQ(CsvLine({"a", "b,c", "d\"e"}), QByteArray("a,\"b,c\",\"d\"\"e\"\r\n"));
}

TEST(WatchState, TheLogsNameCarriesTheSerialNumberAndTheMinute)
{
    // The 59 seconds show that the minute is cut, not rounded: the name says 1230. Blanks padding
    // the serial number are dropped, and an empty one takes its underscore with it.
    const QDateTime at(QDate(2014, 10, 20), QTime(12, 30, 59));
    EXPECT_EQ(WatchLogFileName(QStringLiteral("12345"), at), QStringLiteral("наблюдение_12345_2014-10-20_1230.csv"));
    EXPECT_EQ(WatchLogFileName(QStringLiteral("  987"), at), QStringLiteral("наблюдение_987_2014-10-20_1230.csv"));
    EXPECT_EQ(WatchLogFileName(QString(), at), QStringLiteral("наблюдение_2014-10-20_1230.csv"));
}

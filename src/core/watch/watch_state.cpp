/*
 * Gathers the answers of a watch and turns them into rows of a CSV log. Take stores each answer
 * and passes fresh ones on to the counter's two ends or the flow mean, from which FlowSinceStart
 * and Comparison compute their results on demand. WatchLogRow only reads this state, so a cycle's
 * answers must be taken before its row is built.
 */
#include "watch/watch_state.h"

#include "export/delimited_text.h"

void WatchState::Take(int index, const ReadingAnswer& answer, const QDateTime& at)
{
    WatchedReading& reading = readings_[index];
    TakeAnswer(reading, index, answer, at);
    // Only a Fresh reading goes further, so a failed answer moves neither the counter's ends nor
    // the mean, and value is not dereferenced for it.
    if (reading.state != WatchedReading::State::Fresh)
        return;
    if (index == ForwardVolumeReading) {
        const CounterReading counter{at, reading.value->number, reading.value->step};
        // Set once, so ΔV/Δt spans the whole watch; after a single reading both ends are equal and
        // no flow results, since no time has passed.
        if (!firstCounter_)
            firstCounter_ = counter;
        lastCounter_ = counter;
    } else if (index == FlowReading) {
        meanFlow_.Add(at, reading.value->number);
    }
}

std::optional<CounterFlow> WatchState::FlowSinceStart() const
{
    if (!firstCounter_ || !lastCounter_)
        return std::nullopt;
    return FlowFromCounter(*firstCounter_, *lastCounter_);
}

std::optional<FlowComparison> WatchState::Comparison() const
{
    const std::optional<CounterFlow> counter = FlowSinceStart();
    const std::optional<double> mean = MeanFlow();
    if (!counter || !mean)
        return std::nullopt;
    return CompareFlows(*mean, *counter);
}

QStringList WatchLogHeading()
{
    QStringList heading{QStringLiteral("Время")};
    for (const WatchedQuantity& quantity : WatchedQuantities())
        heading.append(quantity.name);
    heading << QStringLiteral("ΔV/Δt, м³/ч") << QStringLiteral("± ΔV/Δt, м³/ч");
    return heading;
}

QStringList WatchLogRow(const QDateTime& cycleStart, const WatchState& state)
{
    QStringList row{cycleStart.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))};
    for (const WatchedQuantity& quantity : WatchedQuantities()) {
        const WatchedReading reading = state.Reading(quantity.index);
        // readings_ outlives a cycle, so a Fresh value may date from an earlier one; the time test
        // leaves its cell empty instead of logging it again.
        const bool ofThisCycle = reading.state == WatchedReading::State::Fresh && reading.readAt >= cycleStart;
        row.append(ofThisCycle ? reading.value->text : QString());
    }
    if (const std::optional<CounterFlow> flow = state.FlowSinceStart()) {
        const int decimals = DecimalsFor(flow->uncertainty);
        row << QString::number(flow->flow, 'f', decimals) << QString::number(flow->uncertainty, 'f', decimals);
    } else {
        row << QString() << QString();
    }
    return row;
}

QString WatchLogFileName(const QString& serialBoxText, const QDateTime& now)
{
    QString serial;
    for (const QChar c : serialBoxText)
        if (!c.isSpace())
            serial += c;
    return QStringLiteral("наблюдение_") + (serial.isEmpty() ? QString() : serial + QLatin1Char('_'))
           + now.toString(QStringLiteral("yyyy-MM-dd_HHmm")) + QStringLiteral(".csv");
}

QByteArray CsvLine(const QStringList& cells)
{
    QStringList fields;
    for (const QString& cell : cells)
        fields.append(CsvField(cell));
    return (fields.join(QLatin1Char(',')) + QLatin1String("\r\n")).toUtf8();
}

#include "protocol/line_delay.h"

#include <algorithm>
#include <cmath>

LineDelay::LineDelay(int floorMs, int limitMs)
{
    SetBounds(floorMs, limitMs);
}

void LineDelay::SetBounds(int floorMs, int limitMs)
{
    floor_ = std::max(floorMs, 1);
    limit_ = std::max(limitMs, floor_);
}

void LineDelay::Sample(int delayMs)
{
    const double sample = std::max(delayMs, 0);
    if (!learned_) {
        smoothed_ = sample;
        spread_ = sample / 2;
        learned_ = true;
    } else {
        spread_ = 0.75 * spread_ + 0.25 * std::abs(smoothed_ - sample);
        smoothed_ = 0.875 * smoothed_ + 0.125 * sample;
    }
}

int LineDelay::WaitMs(int tryNumber) const
{
    if (!learned_)
        return firstPending_ ? limit_ : floor_;
    // At least a tick of the program's clock, and an eighth of the delay: a
    // line that answers as steadily as a clock is not asked again for a
    // millisecond's lateness.
    const double margin = std::max({6.0, smoothed_ / 8, 4 * spread_});
    const double timeout = (smoothed_ + margin) * double(1 << std::clamp(tryNumber - 1, 0, 8));
    return std::clamp(int(std::ceil(timeout)), floor_, limit_);
}

int LineDelay::UpperBoundMs() const
{
    return learned_ ? WaitMs() : 2 * floor_;
}

QString LineDelayText(const LineDelay& delay)
{
    return QStringLiteral("задержка линии %1 мс").arg(delay.SmoothedMs());
}

QString LineTooSlowMessage(int seenMs, int limitMs)
{
    return QStringLiteral("Линия отвечает медленнее, чем ответа можно ждать: ответ пришёл через %1 мс после запроса, "
                          "а ждать можно не дольше %2 мс. Задайте ожидание ответа дольше (--wait-ms или "
                          "настройка link/replyWaitMs)")
        .arg(seenMs)
        .arg(limitMs);
}

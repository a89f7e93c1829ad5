/*
 * Computes the window's geometry: the scale in use, lengths and rectangles at that scale, the
 * table's growth into spare room, and whether a remembered place and size still fit. The functions
 * hold no state and work only from their arguments. ScaledRect builds on ScaledLength, and
 * stepping a scale first passes it through KnownWindowScale.
 */
#include "window_room.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <numeric>

QList<int> WindowScales()
{
    return {100, 125, 150, 200};
}

int KnownWindowScale(int percent)
{
    return WindowScales().contains(percent) ? percent : 100;
}

int SteppedWindowScale(int percent, int step)
{
    const QList<int> scales = WindowScales();
    // An unknown scale steps from 100: 110 with step 1 gives 125.
    const int at = std::max<qsizetype>(0, scales.indexOf(KnownWindowScale(percent)));
    return scales[std::clamp<qsizetype>(at + step, 0, scales.size() - 1)];
}

int ScaledLength(int length, int percent)
{
    return int(std::lround(length * percent / 100.0));
}

QRect ScaledRect(const QRect& rect, int percent)
{
    const int left = ScaledLength(rect.x(), percent);
    const int top = ScaledLength(rect.y(), percent);
    // The far edge is x + width, since QRect::right() lies one pixel short of it. At 125 %, x 1
    // and width 1 give edges 1 and 3, so the width is 2 and a neighbour at x 2 starts at 3 too.
    return QRect(left, top, ScaledLength(rect.x() + rect.width(), percent) - left,
                 ScaledLength(rect.y() + rect.height(), percent) - top);
}

double TableZoom(const QSize& natural, const QSize& room)
{
    // An empty natural size would mean dividing by zero below.
    if (natural.isEmpty())
        return 1.0;
    const double zoom = std::min(double(room.height()) / natural.height(), double(room.width()) / natural.width());
    return std::max(1.0, zoom);
}

QList<int> WidenedColumns(const QList<int>& widths, const QList<int>& contents, int extra)
{
    QList<int> result = widths;
    if (extra <= 0 || widths.isEmpty())
        return result;
    QList<int> lacks(widths.size(), 0);
    for (qsizetype i = 0; i < widths.size() && i < contents.size(); ++i)
        lacks[i] = std::max(0, contents[i] - widths[i]);
    const int lacking = std::accumulate(lacks.begin(), lacks.end(), 0);
    // Each share is rounded down; the pixels rounding leaves go to the last
    // column that takes a share, so the sum is exact.
    auto share = [&result](const QList<int>& weights, int total, int amount) {
        int given = 0, last = -1;
        for (qsizetype i = 0; i < weights.size(); ++i) {
            if (weights[i] <= 0)
                continue;
            // 64 bits keep the product from overflowing before the division.
            const int part = int(qint64(amount) * weights[i] / total);
            result[i] += part;
            given += part;
            last = int(i);
        }
        if (last >= 0)
            result[last] += amount - given;
    };
    if (lacking >= extra) {
        share(lacks, lacking, extra);
        return result;
    }
    for (qsizetype i = 0; i < result.size(); ++i)
        result[i] += lacks[i];
    // A copy, because share changes result while it reads the weights. Widths 50, 50, 100 with
    // contents 60, 50, 130 and extra 100 grow to 60, 50, 130; the other 60 pixels split into 15,
    // 12, 32 and the last column takes the spare one: 75, 62, 163.
    const QList<int> grown = result;
    const int total = std::accumulate(grown.begin(), grown.end(), 0);
    if (total > 0)
        share(grown, total, extra - lacking);
    return result;
}

bool PlaceOnSomeScreen(const QRect& window, const QList<QRect>& screens)
{
    // Enough of the top edge to take hold of: a strip of it as high as a
    // title bar's lower half and wide enough for a hand on the mouse.
    constexpr int GripWidth = 48, GripHeight = 8, EdgeHeight = 24;
    const QRect edge(window.x(), window.y(), window.width(), EdgeHeight);
    for (const QRect& screen : screens) {
        // Each screen is judged alone: a strip showing 30 pixels on each of two screens is
        // refused.
        const QRect shown = edge & screen;
        if (shown.width() >= GripWidth && shown.height() >= GripHeight)
            return true;
    }
    return false;
}

QSize RestoredSize(const QSize& saved, const QSize& minimum, const QSize& screen)
{
    // The screen's bound comes second, so it wins over a minimum larger than the screen; an empty
    // screen sets no bound.
    QSize size = saved.expandedTo(minimum);
    if (!screen.isEmpty())
        size = size.boundedTo(screen);
    return size;
}

#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// The window's layout is drawn at 100 %; these give its places at another
// scale, the statistics table's share of a window made larger, and whether
// a remembered place can be used on the screens there are now.

// The window scales a user can choose, in per cent.
QList<int> WindowScales();
// A stored or asked-for scale that is not one of them gives 100.
int KnownWindowScale(int percent);
// The next scale up (step 1) or down (step -1), staying at the ends.
int SteppedWindowScale(int percent, int step);

int ScaledLength(int length, int percent);
// Both edges are scaled, not the corner and the size: controls that touch
// at 100 % touch at every scale, and none grows into its neighbour.
QRect ScaledRect(const QRect& rect, int percent);

// How much larger the table's rows, font and columns may be drawn when the
// table has `room` instead of its `natural` size: as far as both its height
// and its width allow, and never smaller than at its natural size.
double TableZoom(const QSize& natural, const QSize& room);

// Shares `extra` pixels of width out over the columns: first to the columns
// whose content is wider than they are, as far as it goes (in proportion
// to what each lacks when it cannot cover all), then what is left in
// proportion to the widths, so the columns fill the table's width. Every
// column keeps at least its width; with no extra room nothing changes.
QList<int> WidenedColumns(const QList<int>& widths, const QList<int>& contents, int extra);

// A remembered window's place is taken only when its top edge, where the
// title bar is grabbed, shows on one of the screens' free areas.
bool PlaceOnSomeScreen(const QRect& window, const QList<QRect>& screens);
// A remembered size, no smaller than `minimum` and no larger than `screen`.
QSize RestoredSize(const QSize& saved, const QSize& minimum, const QSize& screen);

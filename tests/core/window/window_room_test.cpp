#include "window/window_room.h"

#include <gtest/gtest.h>

#include <numeric>

TEST(WindowRoom, ScalesAreSteppedAndUnknownOnesAreTheNaturalSize)
{
    EXPECT_EQ(KnownWindowScale(150), 150);
    EXPECT_EQ(KnownWindowScale(0), 100);
    EXPECT_EQ(KnownWindowScale(175), 100);
    struct Case {
        int from, step, to;
    } const cases[] = {{100, 1, 125}, {125, 1, 150}, {150, 1, 200}, {200, 1, 200},
                       {200, -1, 150}, {100, -1, 100}, {175, 1, 125}};
    for (const Case& c : cases)
        EXPECT_EQ(SteppedWindowScale(c.from, c.step), c.to) << c.from << " by " << c.step;
}

TEST(WindowRoom, ScaledRectsKeepNeighboursApartAndTouchingOnesTouching)
{
    EXPECT_EQ(ScaledRect(QRect(8, 83, 154, 96), 100), QRect(8, 83, 154, 96));
    EXPECT_EQ(ScaledRect(QRect(8, 83, 154, 96), 200), QRect(16, 166, 308, 192));
    // Two boxes that touch at 100 % touch at every scale: scaling the corner
    // and the size apart would round one into the other at 125 %.
    for (int percent : WindowScales()) {
        SCOPED_TRACE(percent);
        const QRect spinner = ScaledRect(QRect(8, 22, 17, 21), percent);
        const QRect edit = ScaledRect(QRect(25, 22, 45, 22), percent); // touching at 100 %
        EXPECT_EQ(spinner.right() + 1, edit.left());
        EXPECT_FALSE(spinner.intersects(edit));
    }
}

TEST(WindowRoom, TheTableGrowsAsFarAsBothItsHeightAndWidthAllow)
{
    const QSize natural(321, 519);
    struct Case {
        QSize room;
        double zoom;
    } const cases[] = {
        {{321, 519}, 1.0},   // its natural size
        {{300, 400}, 1.0},   // smaller: never drawn smaller
        {{963, 519}, 1.0},   // wider only: the rows stay
        {{642, 1038}, 2.0},  // twice in both
        {{1284, 1038}, 2.0}, // the height limits
        {{642, 2076}, 2.0},  // the width limits
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TableZoom(natural, c.room), c.zoom) << c.room.width() << "x" << c.room.height();
}

TEST(WindowRoom, ExtraWidthGoesFirstToColumnsTooNarrowForTheirContent)
{
    const QList<int> widths{50, 64, 50};
    struct Case {
        const char* what;
        QList<int> contents;
        int extra;
        QList<int> expected;
    } const cases[] = {
        {"no extra room", {80, 30, 30}, 0, {50, 64, 50}},
        {"enough for the lacking column and more", {80, 30, 30}, 30 + 164, {80 + 67, 64 + 54, 50 + 43}},
        {"only part of what is lacking", {80, 30, 70}, 25, {65, 64, 60}},
        {"nothing lacking", {10, 10, 10}, 164, {100, 128, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<int> widened = WidenedColumns(widths, c.contents, c.extra);
        EXPECT_EQ(std::accumulate(widened.begin(), widened.end(), 0), 164 + c.extra);
        for (qsizetype i = 0; i < widths.size(); ++i)
            EXPECT_GE(widened[i], widths[i]);
        EXPECT_EQ(widened, c.expected);
    }
}

TEST(WindowRoom, ARememberedPlaceIsTakenOnlyWhereItsTopEdgeShows)
{
    const QList<QRect> screens{QRect(0, 0, 1366, 728), QRect(1366, 0, 1920, 1040)};
    struct Case {
        QRect window;
        bool taken;
    } const cases[] = {
        {{100, 50, 665, 636}, true},
        {{2000, 200, 665, 636}, true},    // on the second screen
        {{5000, 3000, 665, 636}, false},  // a screen no longer there
        {{-640, 50, 665, 636}, false},    // 25 pixels of the edge show: too few to grab
        {{-600, 50, 665, 636}, true},
        {{100, -600, 665, 636}, false},   // its top above every screen
        {{100, 722, 665, 636}, false},    // 6 rows of its edge above the first screen's bottom
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceOnSomeScreen(c.window, screens), c.taken)
            << c.window.x() << "," << c.window.y();
    EXPECT_FALSE(PlaceOnSomeScreen(QRect(100, 50, 665, 636), {}));
}

TEST(WindowRoom, ARememberedSizeStaysBetweenTheMinimumAndTheScreen)
{
    EXPECT_EQ(RestoredSize({800, 700}, {665, 636}, {1366, 728}), QSize(800, 700));
    EXPECT_EQ(RestoredSize({300, 200}, {665, 636}, {1366, 728}), QSize(665, 636));
    EXPECT_EQ(RestoredSize({3000, 2000}, {665, 636}, {1366, 728}), QSize(1366, 728));
}

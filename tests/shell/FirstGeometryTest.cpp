#include "main/FirstGeometry.h"

#include <gtest/gtest.h>

namespace {

// The first window against screens of every size: the preferred content
// where the available area holds it with the frame, smaller where it does
// not, the minimum never above the size, and the whole frame inside the area.
TEST(FirstGeometryTest, FitsTheAvailableArea)
{
    const QSize preferred(1040, 720);
    const QSize minimum(900, 620);
    const QMargins frame(8, 64, 8, 8); // title bar and menu bar above
    struct Case
    {
        const char *name;
        QRect available;
        FirstGeometry expected;
    };
    const Case cases[] = {
        {"1920 × 1080 at 100 %, a panel below",
         {0, 0, 1920, 1040},
         {{1040, 720}, {900, 620}, {432, 124}}},
        {"1920 × 1080 at 150 %", {0, 0, 1280, 720}, {{1040, 648}, {900, 620}, {112, 0}}},
        {"1920 × 1080 at 150 %, a panel above",
         {0, 27, 1280, 693},
         {{1040, 621}, {900, 620}, {112, 27}}},
        {"1366 × 768 at 125 %, a panel above",
         {0, 24, 1093, 590},
         {{1040, 518}, {900, 518}, {18, 24}}},
        {"800 × 600, smaller than the minimum", {0, 0, 800, 600}, {{784, 528}, {784, 528}, {0, 0}}},
        {"a second screen to the right",
         {1920, 0, 2560, 1440},
         {{1040, 720}, {900, 620}, {2672, 324}}},
        {"smaller than the frame", {0, 0, 10, 40}, {{1, 1}, {1, 1}, {0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FirstGeometry first = FirstGeometry::of(c.available, preferred, minimum, frame);
        EXPECT_EQ(first.size, c.expected.size);
        EXPECT_EQ(first.minimum, c.expected.minimum);
        EXPECT_EQ(first.framePosition, c.expected.framePosition);
        EXPECT_FALSE(first.maximised);
        const QRect outer(first.framePosition, first.size + QSize(frame.left() + frame.right(),
                                                                  frame.top() + frame.bottom()));
        if (c.available.width() > 16 && c.available.height() > 72) {
            EXPECT_TRUE(c.available.contains(outer)) << outer.x() << "," << outer.y();
        }
    }
}

// Where the window system hides its panels, the window opens maximised on an
// output that leaves no room for one, with a minimum that the maximised
// window can keep under a panel; elsewhere at its preferred size.
TEST(FirstGeometryTest, OpensMaximisedWhereUnseenPanelsLeaveNoRoom)
{
    const QSize preferred(1040, 720);
    const QSize minimum(900, 620);
    const QMargins frame(8, 64, 8, 8);
    const QMargins panels(0, 48, 0, 0);
    struct Case
    {
        const char *name;
        QSize output;
        bool maximised;
    };
    const Case cases[] = {
        {"2560 × 1440", {2560, 1440}, false},       {"1920 × 1080", {1920, 1080}, false},
        {"1366 × 768", {1366, 768}, true},          {"1280 × 720", {1280, 720}, true},
        {"1280 × 720 at 125 %", {1024, 576}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FirstGeometry first =
            FirstGeometry::of(QRect(QPoint(0, 0), c.output), preferred, minimum, frame, panels);
        EXPECT_EQ(first.maximised, c.maximised);
        EXPECT_EQ(first.size == preferred, !c.maximised);
        // Under a 32 px panel the whole frame, title bar and menu bar included, fits.
        EXPECT_LE(first.minimum.height() + frame.top() + frame.bottom(), c.output.height() - 32);
        EXPECT_LE(first.minimum.width() + frame.left() + frame.right(), c.output.width());
    }
}

} // namespace

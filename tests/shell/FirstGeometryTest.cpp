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
        const QRect outer(first.framePosition, first.size + QSize(frame.left() + frame.right(),
                                                                  frame.top() + frame.bottom()));
        if (c.available.width() > 16 && c.available.height() > 72) {
            EXPECT_TRUE(c.available.contains(outer)) << outer.x() << "," << outer.y();
        }
    }
}

} // namespace

#include "updater/StallWatch.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The bytes received at each quarter-window check, and the first check that
// calls the transfer stalled: a whole window, counted from the start, must
// bring the floor.
TEST(StallWatchTest, JudgesEachWholeWindow)
{
    constexpr qint64 floor = 100;
    const struct
    {
        const char *name;
        std::vector<qint64> received;
        std::optional<int> stalledAt; // 1-based check
    } cases[] = {
        {"nothing at all: stalled after one window", {0, 0, 0, 0, 0}, 4},
        {"the floor in the first window, then nothing", {100, 100, 100, 100, 100}, 5},
        {"one byte short in the first window", {99, 99, 99, 99}, 4},
        {"steady 25 per quarter is enough",
         {25, 50, 75, 100, 125, 150, 175, 200, 225},
         std::nullopt},
        {"a whole window of 99 after good ones", {25, 50, 75, 100, 125, 150, 175, 199}, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StallWatch watch(floor);
        std::optional<int> stalledAt;
        for (std::size_t i = 0; i < c.received.size() && !stalledAt; ++i) {
            if (watch.stalled(c.received[i]))
                stalledAt = static_cast<int>(i) + 1;
        }
        EXPECT_EQ(stalledAt, c.stalledAt);
    }
}

} // namespace

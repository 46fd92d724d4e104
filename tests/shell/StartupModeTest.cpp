#include "main/StartupMode.h"

#include <chrono>

#include <gtest/gtest.h>

#include "main/SingleInstance.h"

namespace {

using namespace std::chrono_literals;

// QORVEX_LAUNCH_WAIT_MS shortens a launch's wait for the running copy's
// lock; nothing it says makes the wait longer than the default.
TEST(StartupModeTest, LaunchWaitLimitIsOnlyShortened)
{
    struct Case
    {
        const char *value;
        std::chrono::milliseconds limit;
    };
    const Case cases[] = {
        {nullptr, SingleInstance::defaultWaitLimit},
        {"1500", 1500ms},
        {"0", 0ms},
        {"600000", SingleInstance::defaultWaitLimit},
        {"-1", SingleInstance::defaultWaitLimit},
        {"soon", SingleInstance::defaultWaitLimit},
    };
    for (const Case &c : cases) {
        QProcessEnvironment environment;
        if (c.value)
            environment.insert(QStringLiteral("QORVEX_LAUNCH_WAIT_MS"), QString::fromUtf8(c.value));
        EXPECT_EQ(StartupMode::launchWaitLimit(environment), c.limit)
            << (c.value ? c.value : "unset");
    }
}

} // namespace

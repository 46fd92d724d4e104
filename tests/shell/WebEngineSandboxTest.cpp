#include "main/WebEngineSandbox.h"

#include <gtest/gtest.h>

// Only root with the sandbox left on keeps the web engine from starting.
TEST(WebEngineSandbox, RefusesOnlyRootWithTheSandboxOn)
{
    struct Case
    {
        unsigned userId;
        const char *variable;
        const char *value;
        bool refuses;
    };
    const Case cases[] = {
        {1000, nullptr, nullptr, false},
        {0, nullptr, nullptr, true},
        {0, "QTWEBENGINE_DISABLE_SANDBOX", "1", false},
        {0, "QTWEBENGINE_DISABLE_SANDBOX", "", false},
        {0, "QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox", false},
        {0, "QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", true},
        {0, "QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandboxing", true},
    };
    for (const Case &c : cases) {
        QProcessEnvironment environment;
        if (c.variable)
            environment.insert(QString::fromLatin1(c.variable), QString::fromLatin1(c.value));
        EXPECT_EQ(WebEngineSandbox::refusesToStart(environment, c.userId), c.refuses)
            << c.userId << ' ' << (c.variable ? c.variable : "") << '=' << (c.value ? c.value : "");
    }
}

#include "main/LaunchToken.h"

#include <gtest/gtest.h>

#include "main/WindowActivation.h"

namespace {

// The launcher's tokens travel on one line to the running copy and arrive
// as they left; a value that could break the line is dropped, and a line
// that is not a token gives none.
TEST(LaunchTokenTest, TravelsOnOneLine)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("4f1c-e2_9a"));
    environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"),
                       QStringLiteral("openbox/qorvex 工具箱-7-host_TIME81234"));
    const LaunchToken token = LaunchToken::fromEnvironment(environment);
    EXPECT_EQ(token.xdgActivationToken, QStringLiteral("4f1c-e2_9a"));
    EXPECT_EQ(LaunchToken::decoded(token.encoded()), token);
    EXPECT_FALSE(token.encoded().contains('\n'));

    EXPECT_EQ(LaunchToken::fromEnvironment({}), LaunchToken{});
    environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("a\nraise\tb"));
    EXPECT_EQ(LaunchToken::fromEnvironment(environment).xdgActivationToken, QString());
    EXPECT_EQ(LaunchToken::fromEnvironment(environment).startupId, token.startupId);
    for (const char *line : {"", "just one", "a\tb\tc"})
        EXPECT_EQ(LaunchToken::decoded(line), LaunchToken{}) << line;
}

// The X11 startup id carries the launch's time after "_TIME"; without it, or
// with a number that does not fit, there is none.
TEST(LaunchTokenTest, StartupIdCarriesTheLaunchTime)
{
    const std::pair<const char *, quint32> cases[] = {
        {"openbox-312-host-qorvex-toolbox-0_TIME81234", 81234},
        {"gnome-shell-1-host_TIME4294967295", 4294967295U},
        {"no-time-here", 0},
        {"_TIME", 0},
        {"x_TIME99999999999", 0},
        {"x_TIME12y", 0},
    };
    for (const auto &[id, time] : cases)
        EXPECT_EQ(WindowActivation::startupTime(QString::fromUtf8(id)), time) << id;
}

} // namespace

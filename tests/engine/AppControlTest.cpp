/*
 * Checks how AppControl::bundleID finds an application's bundle identifier through a fake
 * Platform. It looks for the named .app bundle in each application folder in order and reads the
 * top-level identifier from its Info.plist. Only when no bundle gives one does it fall back to a
 * running application of that name.
 */
#include "engine/AppControl.h"
#include "engine/Platform.h"

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"

namespace {

// Application folders and running applications of the test's choosing.
class FakePlatform final : public Platform
{
public:
    QStringList folders;
    QList<RunningApplication> running;
    QStringList applicationFolders() const override { return folders; }
    QList<RunningApplication> runningApplications() const override { return running; }
};

// Builds an Info.plist whose only top-level identifier is the given one, alongside a bundle name
// and a nested identifier inside URL types that the lookup has to skip.
QByteArray plist(const char *identifier)
{
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>CFBundleName</key><string>Ignored</string>
  <key>CFBundleURLTypes</key><array><dict><key>CFBundleIdentifier</key><string>nested</string></dict></array>
  <key>CFBundleIdentifier</key><string>)") +
           identifier + "</string>\n</dict></plist>\n";
}

class BundleLookup : public ::testing::Test
{
protected:
    // Installs the fake for each test, and TearDown removes it so no later test sees a platform
    // whose temporary folders are gone.
    void SetUp() override { Platform::install(&platform); }
    void TearDown() override { Platform::install(nullptr); }
    TempHome system;
    TempHome user;
    FakePlatform platform;
};

// The system folder wins over the user's, and both over running applications.
TEST_F(BundleLookup, InstalledFoldersInOrderThenRunning)
{
    platform.folders = {system.path(), user.path()};
    platform.running = {{1, QStringLiteral("/x/MiniMax Code.app"), QStringLiteral("running.id"),
                         QStringLiteral("MiniMax Code")}};
    // No bundle exists yet in either folder, so the answer comes from the running application.
    EXPECT_EQ(AppControl::bundleID(QStringLiteral("MiniMax Code")), QStringLiteral("running.id"));

    user.write(QStringLiteral("MiniMax Code.app/Contents/Info.plist"), plist("user.id"));
    EXPECT_EQ(AppControl::bundleID(QStringLiteral("MiniMax Code")), QStringLiteral("user.id"));

    system.write(QStringLiteral("MiniMax Code.app/Contents/Info.plist"), plist("system.id"));
    EXPECT_EQ(AppControl::bundleID(QStringLiteral("MiniMax Code")), QStringLiteral("system.id"));
}

// A bundle without a readable identifier is passed over; unknown names give nothing.
TEST_F(BundleLookup, BrokenBundlesAndUnknownNames)
{
    platform.folders = {system.path()};
    system.write(QStringLiteral("Broken.app/Contents/Info.plist"), "<plist><dict><key>");
    EXPECT_FALSE(AppControl::bundleID(QStringLiteral("Broken")).has_value());
    EXPECT_FALSE(AppControl::bundleID(QStringLiteral("Nothing")).has_value());
    // A running application without an identifier gives nothing either.
    platform.running = {{7, QStringLiteral("/x/Other.app"), std::nullopt, QStringLiteral("Other")}};
    EXPECT_FALSE(AppControl::bundleID(QStringLiteral("Other")).has_value());
}

} // namespace

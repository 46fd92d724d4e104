/*
 * Checks two updater functions against tables of cases: isNewerVersion, which compares two version
 * strings, and appVersionOf, which reads the running version for an executable path. Each table
 * row is a small struct fed to a parameterized test. For a bundle row, a TempHome gives a
 * temporary folder. The test writes Q.app/Contents/Info.plist there when the row has a plist
 * entry, then asks for the version of an executable path below that folder.
 */
#include "updater/Version.h"

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"

namespace {

struct NewerCase
{
    const char *a;
    const char *b;
    // Expected result of isNewerVersion(a, b), that is, whether a counts as newer than b.
    bool newer;
};

class VersionOrder : public ::testing::TestWithParam<NewerCase>
{};

// Digit runs decide by value before letters; equal and older versions are not newer.
TEST_P(VersionOrder, DecidesNewer)
{
    const NewerCase &c = GetParam();
    EXPECT_EQ(isNewerVersion(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.newer)
        << c.a << " than " << c.b;
}

// "1.10" beats "1.9" because 10 > 9 as values, and "1.2.1" beats "1.2" through its extra part.
// Whenever b is "dev", the table expects true, even for "dev" itself, while an empty b loses to
// "1". Rows are named by index, since gtest names allow only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionOrder,
    ::testing::Values(NewerCase{"20261123k", "20261123j", true},
                      NewerCase{"20261124", "20261123z", true},
                      NewerCase{"20261201a", "20261130k", true}, NewerCase{"1.10", "1.9", true},
                      NewerCase{"1.9", "1.10", false}, NewerCase{"20261123j", "20261123j", false},
                      NewerCase{"20261122i", "20261123k", false}, NewerCase{"1.2.1", "1.2", true},
                      NewerCase{"1.2", "1.2.1", false}, NewerCase{"B", "a", false},
                      NewerCase{"", "dev", true}, NewerCase{"dev", "dev", true},
                      NewerCase{"1", "", true}, NewerCase{"", "1", false}),
    [](const auto &param) { return std::to_string(param.index); });

struct BundleCase
{
    const char *scenario;
    const char *executable; // below the temporary folder
    const char *plistEntry; // nothing: no Info.plist at all
    const char *version;
};

class BundleVersion : public ::testing::TestWithParam<BundleCase>
{};

// The running version comes from the bundle that holds the executable.
TEST_P(BundleVersion, ReadsShortVersion)
{
    const BundleCase &c = GetParam();
    TempHome home;
    // An empty entry still writes a plist, just one without the version key.
    if (c.plistEntry) {
        home.write(QStringLiteral("Q.app/Contents/Info.plist"),
                   QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>com.qorvex.toolbox</string>)") +
                       c.plistEntry + "</dict></plist>");
    }
    // Only Q.app/Contents/MacOS/q with a string value yields that string, an empty one included. A
    // non-string value, a missing key or plist, or any other executable location gives "dev".
    EXPECT_EQ(appVersionOf(home.file(QString::fromUtf8(c.executable))),
              QString::fromUtf8(c.version))
        << c.scenario;
}

INSTANTIATE_TEST_SUITE_P(
    Bundles, BundleVersion,
    ::testing::Values(BundleCase{"version given", "Q.app/Contents/MacOS/q",
                                 "<key>CFBundleShortVersionString</key><string>20261123k</string>",
                                 "20261123k"},
                      BundleCase{"empty version stays empty", "Q.app/Contents/MacOS/q",
                                 "<key>CFBundleShortVersionString</key><string></string>", ""},
                      BundleCase{"version not a text", "Q.app/Contents/MacOS/q",
                                 "<key>CFBundleShortVersionString</key><integer>3</integer>",
                                 "dev"},
                      BundleCase{"no version key", "Q.app/Contents/MacOS/q", "", "dev"},
                      BundleCase{"no Info.plist", "Q.app/Contents/MacOS/q", nullptr, "dev"},
                      BundleCase{"not inside a bundle", "build/main/q",
                                 "<key>CFBundleShortVersionString</key><string>1</string>", "dev"},
                      BundleCase{"not in MacOS", "Q.app/Contents/q",
                                 "<key>CFBundleShortVersionString</key><string>1</string>", "dev"}),
    [](const auto &param) { return std::to_string(param.index); });

} // namespace

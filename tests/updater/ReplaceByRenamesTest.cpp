#include "updater/ReplaceByRenames.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "engine/writer/FileError.h"
#include "tests/support/TempHome.h"
#include "tests/updater/BundleFixture.h"

namespace {

using BundleFixture::makeBundle;
using BundleFixture::versionOf;

// The swap for file systems without an exchange: the old bundle goes, and
// one left at the replaced name while the location is empty (both renames
// of an earlier swap failed) is the only copy, put back before anything else.
TEST(ReplaceByRenamesTest, NeverRemovesTheOnlyCopy)
{
    TempHome temp;
    const QString apps = temp.file(QStringLiteral("Applications"));
    const QString application = apps + QStringLiteral("/qorvex-toolbox.app");
    const QString replaced = apps + QStringLiteral("/.qorvex-toolbox-replaced.app");
    const QString staged = apps + QStringLiteral("/.qorvex-toolbox-update.app");
    const auto entries = [&] {
        return QDir(apps).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const auto bundleAs = [&](const QString &path, const QString &version) {
        const QString made = makeBundle(apps, QStringLiteral("qorvex-toolbox-made"), version);
        ASSERT_TRUE(QDir().rename(made, path));
    };

    // A stale replaced copy beside the application goes; the new one is in.
    bundleAs(application, QStringLiteral("1.0"));
    bundleAs(replaced, QStringLiteral("0.9"));
    bundleAs(staged, QStringLiteral("2.0"));
    replaceByRenames(application, staged);
    EXPECT_EQ(versionOf(application), QStringLiteral("2.0"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("qorvex-toolbox.app")});

    // No staged copy: the second rename fails and the old bundle goes back.
    EXPECT_THROW(replaceByRenames(application, staged), FileError);
    EXPECT_EQ(versionOf(application), QStringLiteral("2.0"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("qorvex-toolbox.app")});

    // The location empty, the only copy at the replaced name: a failing swap
    // puts it back, a working one replaces it as it would the application.
    ASSERT_TRUE(QDir().rename(application, replaced));
    EXPECT_THROW(replaceByRenames(application, staged), FileError);
    EXPECT_EQ(versionOf(application), QStringLiteral("2.0"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("qorvex-toolbox.app")});

    ASSERT_TRUE(QDir().rename(application, replaced));
    bundleAs(staged, QStringLiteral("3.0"));
    replaceByRenames(application, staged);
    EXPECT_EQ(versionOf(application), QStringLiteral("3.0"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("qorvex-toolbox.app")});
}

} // namespace

#include "updater/InstallLock.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"
#include "tests/updater/BundleFixture.h"
#include "updater/Updater.h"

namespace {

const QString appName = QStringLiteral("qorvex-toolbox");

// Runs the start-up clean-up in a process of its own, as a second launch of
// the application would; its status.
int cleanupInAnotherProcess(const QString &application)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QORVEX_TEST_APPLICATION"), application);
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(QORVEX_INSTALL_CHILD), {QStringLiteral("cleanup")});
    if (!child.waitForFinished(60000))
        return -1;
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

// The real platform, with another process's start-up clean-up run the moment
// the install has its copy staged.
class CleanupWhileStaged final : public InstallPlatform
{
public:
    QString application;
    mutable QList<int> cleanups; // each clean-up's status
    mutable bool stagedAfterCleanup = false;

    QString runningApplication() const override { return application; }
    void copyBundle(const QString &from, const QString &to) const override
    {
        InstallPlatform::copyBundle(from, to);
        cleanups.append(cleanupInAnotherProcess(application));
        stagedAfterCleanup = BundleFixture::treeOf(to) == BundleFixture::treeOf(from);
    }
};

class InstallLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        application = BundleFixture::makeBundle(applications(), appName, QStringLiteral("1.0"));
    }

    QString applications() const { return temp.file(QStringLiteral("Applications")); }
    QString staged() const
    {
        return applications() + QStringLiteral("/.qorvex-toolbox-update.app");
    }

    TempHome temp;
    QString application;
};

// A second launch cleaning up while an install has its copy staged leaves the
// copy alone: the install swaps in the whole new bundle, and nothing is left
// beside it.
TEST_F(InstallLockTest, CleanupDuringAnInstallLeavesItWhole)
{
    const QString source = temp.file(QStringLiteral("src"));
    BundleFixture::makeBundle(source, appName, QStringLiteral("2.0"));
    const QString image = BundleFixture::makeImage(source, temp.file(QStringLiteral("new.dmg")));
    ASSERT_FALSE(image.isEmpty());
    const QString newTree = BundleFixture::treeOf(source + QStringLiteral("/qorvex-toolbox.app"));

    CleanupWhileStaged platform;
    platform.application = application;
    const ScopedPlatform scoped(platform);
    EXPECT_EQ(Updater::install(image, QStringLiteral("2.0")), application);

    EXPECT_EQ(platform.cleanups, QList<int>{0});
    EXPECT_TRUE(platform.stagedAfterCleanup);
    EXPECT_EQ(BundleFixture::treeOf(application).toStdString(), newTree.toStdString());
    EXPECT_EQ(
        QDir(applications()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("qorvex-toolbox.app")});
}

// While the folder is locked, no clean-up (of this process or another)
// removes a staged copy; once the lock is gone, the next one does.
TEST_F(InstallLockTest, CleanupWaitsForTheLock)
{
    temp.write(QStringLiteral("Applications/.qorvex-toolbox-update.app/Contents/Info.plist"), "x");
    FixturePlatform platform;
    platform.application = application;
    const ScopedPlatform scoped(platform);
    {
        InstallLock installing(application);
        installing.hold();
        Updater::cleanupStaged();
        EXPECT_TRUE(QFileInfo::exists(staged()));
        EXPECT_EQ(cleanupInAnotherProcess(application), 0);
        EXPECT_TRUE(QFileInfo::exists(staged()));
        EXPECT_FALSE(InstallLock(application).tryHold());
    }
    EXPECT_EQ(cleanupInAnotherProcess(application), 0);
    EXPECT_FALSE(QFileInfo::exists(staged()));
    EXPECT_EQ(BundleFixture::versionOf(application), QStringLiteral("1.0"));
}

} // namespace

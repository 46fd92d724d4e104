/*
 * Checks that an install killed at a random moment never leaves the location holding anything but
 * one whole old bundle or one whole new bundle. Two source bundles are built, versions 1.0 and
 * 2.0, each with a 1 MiB resource, along with an image of each and an installed 1.0 bundle. Every
 * child install targets whichever version is not installed, so uninterrupted rounds alternate
 * between the two. A first full run measures how long an install takes, and that time bounds the
 * random delay before each kill. After every round the test compares the tree with both sources,
 * waits for the install lock, runs the staging clean-up, and expects only the bundle to remain.
 */
#include "updater/Updater.h"

#include <iostream>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"
#include "tests/updater/BundleFixture.h"
#include "updater/InstallLock.h"

namespace {

const QString appName = QStringLiteral("qorvex-toolbox");

// Polls up to 500 times at 20 ms intervals, about ten seconds in all, and returns true the first
// time the lock can be held.
bool lockIsFreeSoon(const QString &application)
{
    for (int tries = 0; tries < 500; ++tries) {
        if (InstallLock(application).tryHold())
            return true;
        QThread::msleep(20);
    }
    return false;
}

// Killed at random moments, the installer never leaves the location without
// one complete application (the old one or the new one), and the next
// clean-up removes whatever staging copy the kill left.
TEST(InstallKillTest, AlwaysOneCompleteApplication)
{
    TempHome temp;
    constexpr qsizetype resourceSize = 1 << 20; // widens the copy and the extraction
    const QString sourceA = temp.file(QStringLiteral("src-a"));
    const QString sourceB = temp.file(QStringLiteral("src-b"));
    BundleFixture::makeBundle(sourceA, appName, QStringLiteral("1.0"),
                              BundleFixture::defaultExecutable, resourceSize);
    BundleFixture::makeBundle(sourceB, appName, QStringLiteral("2.0"),
                              BundleFixture::defaultExecutable, resourceSize);
    const QString treeA = BundleFixture::treeOf(sourceA + QStringLiteral("/qorvex-toolbox.app"));
    const QString treeB = BundleFixture::treeOf(sourceB + QStringLiteral("/qorvex-toolbox.app"));
    const QString imageA = BundleFixture::makeImage(sourceA, temp.file(QStringLiteral("a.dmg")));
    const QString imageB = BundleFixture::makeImage(sourceB, temp.file(QStringLiteral("b.dmg")));
    ASSERT_FALSE(imageA.isEmpty() || imageB.isEmpty());

    const QString applications = temp.file(QStringLiteral("Applications"));
    const QString location =
        BundleFixture::makeBundle(applications, appName, QStringLiteral("1.0"),
                                  BundleFixture::defaultExecutable, resourceSize);
    const QString tmp = temp.file(QStringLiteral("tmp"));
    QDir().mkpath(tmp);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp);
    env.insert(QStringLiteral("QORVEX_TEST_APPLICATION"), location);
    auto startInstall = [&](QProcess &child) {
        // With 1.0 installed the child goes to image B and 2.0, otherwise back to A. This way any
        // install that runs to its end changes the tree.
        const bool toB = BundleFixture::versionOf(location) == QStringLiteral("1.0");
        env.insert(QStringLiteral("QORVEX_TEST_INSTALL_DMG"), toB ? imageB : imageA);
        env.insert(QStringLiteral("QORVEX_TEST_INSTALL_VERSION"),
                   toB ? QStringLiteral("2.0") : QStringLiteral("1.0"));
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(QORVEX_INSTALL_CHILD), {});
        return child.waitForStarted();
    };

    // One whole run tells how long an install takes here.
    QElapsedTimer clock;
    clock.start();
    {
        QProcess child;
        ASSERT_TRUE(startInstall(child));
        ASSERT_TRUE(child.waitForFinished(20000));
        ASSERT_EQ(child.exitCode(), 0);
    }
    // The time is in microseconds, floored at 1000 so that the later bounded() call gets a nonzero
    // range. For example, a 150 ms install gives 150000.
    const qint64 wholeRunMicroseconds = std::max<qint64>(clock.nsecsElapsed() / 1000, 1000);
    // The location started at 1.0, so the full run must have installed B.
    ASSERT_EQ(BundleFixture::treeOf(location), treeB);

    FixturePlatform platform;
    platform.application = location;
    const ScopedPlatform scoped(platform);
    const QString staged = applications + QStringLiteral("/.qorvex-toolbox-update.app");
    int kills = 0;
    int leftStaged = 0;
    int swapped = 0;
    // The loop stops at 50 kills, or after 400 rounds if children keep finishing before the sleep
    // ends. The EXPECT_GE after the loop catches that second case.
    for (int round = 0; kills < 50 && round < 400; ++round) {
        const QString before = BundleFixture::treeOf(location);
        QProcess child;
        ASSERT_TRUE(startInstall(child));
        // The delay is drawn from [0, 1.1 × the run). With 150000 the largest delay is 164999 µs,
        // so the extra tenth lets some rounds finish unkilled.
        QThread::usleep(static_cast<unsigned long>(
            QRandomGenerator::global()->bounded(wholeRunMicroseconds * 11 / 10)));
        // A child that already exited is not killed or counted; its round still checks the tree.
        if (child.state() == QProcess::Running) {
            child.kill();
            ++kills;
        }
        ASSERT_TRUE(child.waitForFinished(20000));

        const QString after = BundleFixture::treeOf(location);
        ASSERT_TRUE(after == treeA || after == treeB) << "round " << round;
        // Counts rounds whose tree changed, whether the kill came after the swap or no kill
        // happened.
        swapped += after != before;
        const QStringList entries =
            QDir(applications).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        leftStaged += entries.contains(QStringLiteral(".qorvex-toolbox-update.app"));
        // The copy tool dies with the installer and holds its lock until it
        // has gone; on a busy machine that can be a moment after the kill.
        ASSERT_TRUE(lockIsFreeSoon(location)) << "round " << round;
        // Runs only once the lock is free, because a clean-up under a held lock leaves the staging
        // copy in place.
        Updater::cleanupStaged();
        const QStringList left =
            QDir(applications).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // The failure message also prints the staging copy's tree to show what the kill left.
        ASSERT_EQ(left, QStringList{QStringLiteral("qorvex-toolbox.app")})
            << "round " << round << ": " << left.join(QStringLiteral(", ")).toStdString() << " "
            << BundleFixture::treeOf(staged).toStdString();
    }
    EXPECT_GE(kills, 50);
    std::cout << "kills: " << kills << ", staging copies left: " << leftStaged
              << ", rounds that swapped: " << swapped
              << ", one install: " << wholeRunMicroseconds / 1000 << " ms\n";
}

} // namespace

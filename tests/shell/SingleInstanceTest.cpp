#include "main/SingleInstance.h"

#include <atomic>

#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"

namespace {

using Claim = SingleInstance::Claim;

// A later claim on the same folder hands over: the running copy is asked,
// brings its minimised window forward, and answers; the later one ends. A
// claim on another folder (another user's home) is a running copy of its own.
TEST(SingleInstanceTest, LaterClaimBringsTheRunningWindowForward)
{
    TempHome temp;
    const QString folder = temp.file(QStringLiteral("home/app"));
    SingleInstance running(folder);
    ASSERT_EQ(running.claim(), Claim::running);
    EXPECT_TRUE(QFile::exists(SingleInstance::lockFile(folder)));

    QWidget window;
    window.showMinimized();
    int requests = 0;
    QObject::connect(&running, &SingleInstance::raiseRequested, &window, [&] {
        ++requests;
        SingleInstance::bringForward(window);
    });

    // The later launch waits for the answer, so it claims on a thread of its
    // own while this one answers.
    std::atomic<Claim> later = Claim::running;
    QThread *launch = QThread::create([&] { later = SingleInstance(folder).claim(); });
    launch->start();
    for (int round = 0; round < 6000 && !launch->wait(10); ++round)
        QApplication::processEvents();
    ASSERT_TRUE(launch->isFinished());
    delete launch;
    QApplication::processEvents();

    EXPECT_EQ(later.load(), Claim::handedOver);
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_EQ(QApplication::activeWindow(), &window);

    SingleInstance otherUser(temp.file(QStringLiteral("other-home/app")));
    EXPECT_EQ(otherUser.claim(), Claim::running);
    EXPECT_NE(SingleInstance::serverName(folder),
              SingleInstance::serverName(temp.file(QStringLiteral("other-home/app"))));
}

// Once the running copy has ended, the next claim runs; nothing is left.
TEST(SingleInstanceTest, ReleasedLockIsTakenByTheNextClaim)
{
    TempHome temp;
    const QString folder = temp.file(QStringLiteral("app"));
    {
        SingleInstance first(folder);
        ASSERT_EQ(first.claim(), Claim::running);
    }
    EXPECT_FALSE(QFile::exists(SingleInstance::lockFile(folder)));
    SingleInstance next(folder);
    EXPECT_EQ(next.claim(), Claim::running);
}

// The application as a user starts it, in window mode off screen, in a home
// of the test's own so that parallel tests never meet.
class Launches final
{
public:
    explicit Launches(const TempHome &temp)
        : m_environment(QProcessEnvironment::systemEnvironment())
        , m_lockFile(SingleInstance::lockFile(
              temp.file(QStringLiteral("home/Library/Application Support/qorvex-toolbox"))))
    {
        for (const char *name : {"QORVEX_SELFTEST", "QORVEX_TEST_INSTALL_DMG", "QORVEX_SNAPSHOT",
                                 "QORVEX_FRAME_REPORT"})
            m_environment.remove(QString::fromUtf8(name));
        const QString runtime = temp.file(QStringLiteral("run"));
        QDir().mkpath(runtime);
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        m_environment.insert(QStringLiteral("HOME"), temp.file(QStringLiteral("home")));
        m_environment.insert(QStringLiteral("TMPDIR"), temp.path());
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Nothing reaches the network: the update check fails at once.
        m_environment.insert(QStringLiteral("QORVEX_SITE"), QStringLiteral("http://127.0.0.1:9"));
    }

    void start(QProcess &process) const
    {
        process.setProcessEnvironment(m_environment);
        process.start(QStringLiteral(QORVEX_APPLICATION_EXECUTABLE), {});
    }

    // Waits until the process holds the lock; false when it ended first.
    bool holding(QProcess &process) const
    {
        for (int round = 0; round < 1200; ++round) {
            qint64 pid = 0;
            if (QLockFile(m_lockFile).getLockInfo(&pid, nullptr, nullptr) &&
                pid == process.processId())
                return true;
            if (process.waitForFinished(50))
                return false;
        }
        return false;
    }

    const QString &lockFile() const { return m_lockFile; }

private:
    QProcessEnvironment m_environment;
    QString m_lockFile;
};

// Two launches leave one process: the second ends with 0, which it does only
// once the first has brought its window forward and said so. A copy that
// crashed leaves its lock behind, and the next launch takes it over.
TEST(SingleInstanceTest, SecondLaunchHandsOverAndEnds)
{
    TempHome temp;
    const Launches launches(temp);
    QProcess first;
    launches.start(first);
    ASSERT_TRUE(launches.holding(first)) << first.readAllStandardError().constData();

    QProcess second;
    launches.start(second);
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
    ASSERT_TRUE(QFile::exists(launches.lockFile()));
    QProcess third;
    launches.start(third);
    ASSERT_TRUE(launches.holding(third)) << third.readAllStandardError().constData();
    QProcess fourth;
    launches.start(fourth);
    ASSERT_TRUE(fourth.waitForFinished(60000));
    EXPECT_EQ(fourth.exitCode(), 0) << fourth.readAllStandardError().constData();
    EXPECT_EQ(third.state(), QProcess::Running);
    third.kill();
    third.waitForFinished();
}

} // namespace

#include "main/SingleInstance.h"

#include <atomic>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include "main/WindowActivation.h"
#include "tests/support/TempHome.h"

namespace {

using Claim = SingleInstance::Claim;

// XDG_RUNTIME_DIR for the test's span, put back afterwards.
class RuntimeFolder final
{
public:
    RuntimeFolder()
        : m_saved(qgetenv("XDG_RUNTIME_DIR"))
        , m_had(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {}
    ~RuntimeFolder()
    {
        if (m_had)
            qputenv("XDG_RUNTIME_DIR", m_saved);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    Q_DISABLE_COPY_MOVE(RuntimeFolder)

    // A private folder below `temp`, or none at all.
    static void use(const TempHome &temp, const char *name)
    {
        if (!name) {
            qunsetenv("XDG_RUNTIME_DIR");
            return;
        }
        const QString folder = temp.file(QString::fromUtf8(name));
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    }

private:
    QByteArray m_saved;
    bool m_had;
};

// A later launch claims on a thread of its own, as it waits for the answer
// that this thread's event loop gives.
Claim laterClaim(const QString &folder, const LaunchToken &token)
{
    std::atomic<Claim> later = Claim::running;
    QThread *launch = QThread::create([&] { later = SingleInstance(folder).claim(token); });
    launch->start();
    for (int round = 0; round < 6000 && !launch->wait(10); ++round)
        QApplication::processEvents();
    EXPECT_TRUE(launch->isFinished());
    delete launch;
    QApplication::processEvents();
    return later.load();
}

// A later launch finds the running copy whatever XDG_RUNTIME_DIR each of
// them has, hands over its launcher's token, and ends; the running copy
// brings its minimised window forward. The copy listens in a folder only its
// user can enter. A claim on another folder (another home) runs on its own.
TEST(SingleInstanceTest, LaterClaimHandsItsTokenToTheRunningCopy)
{
    struct Case
    {
        const char *name;
        const char *runningRuntime;
        const char *laterRuntime;
    };
    const Case cases[] = {
        {"both in one runtime folder", "run", "run"},
        {"the later launch without one (su, ssh, cron)", "run", nullptr},
        {"the running copy without one", nullptr, "run"},
        {"two different runtime folders", "run", "run-other"},
    };
    const RuntimeFolder restore;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome temp;
        const QString folder = temp.file(QStringLiteral("home/app"));
        RuntimeFolder::use(temp, c.runningRuntime);
        SingleInstance running(folder);
        ASSERT_EQ(running.claim(), Claim::running);
        running.listen();
        const QFileInfo socketFolder(QFileInfo(running.serverPath()).absolutePath());
        EXPECT_EQ(socketFolder.absolutePath(),
                  c.runningRuntime ? temp.file(QString::fromUtf8(c.runningRuntime))
                                   : QFileInfo(QDir::tempPath()).absoluteFilePath());
        EXPECT_EQ(socketFolder.ownerId(), ::geteuid());
        EXPECT_EQ(TempHome::mode(socketFolder.absoluteFilePath()), 0700);

        QWidget window;
        window.showMinimized();
        std::optional<LaunchToken> received;
        QObject::connect(&running, &SingleInstance::raiseRequested, &window,
                         [&](const LaunchToken &token) {
                             received = token;
                             WindowActivation::bringForward(window, token);
                         });
        RuntimeFolder::use(temp, c.laterRuntime);
        const LaunchToken token{QStringLiteral("wl-7f3a"), QStringLiteral("ob-1-host_TIME4242")};
        EXPECT_EQ(laterClaim(folder, token), Claim::handedOver);
        ASSERT_TRUE(received.has_value());
        EXPECT_EQ(*received, token);
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isMinimized());
        EXPECT_EQ(QApplication::activeWindow(), &window);

        SingleInstance otherHome(temp.file(QStringLiteral("other-home/app")));
        EXPECT_EQ(otherHome.claim(), Claim::running);
    }
}

// The record of where the running copy listens is followed only into a
// folder of this user's that nobody else can enter: a path planted by
// another user, or into a folder others can reach, is never asked.
TEST(SingleInstanceTest, RecordIsFollowedOnlyIntoAPrivateFolder)
{
    TempHome temp;
    const QString app = temp.file(QStringLiteral("app"));
    QDir().mkpath(app);
    struct Case
    {
        const char *name;
        const char *socketFolder; // below the test's folder
        int mode;
        bool otherOwner;
        bool followed;
    };
    const Case cases[] = {
        {"a private folder", "qorvex-toolbox-a1B2c3", 0700, false, true},
        {"a folder others can enter", "qorvex-toolbox-d4E5f6", 0755, false, false},
        {"another user's folder", "qorvex-toolbox-g7H8i9", 0700, true, false},
        {"a folder not of this kind", "elsewhere", 0700, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherOwner && ::geteuid() != 0) {
            std::printf("skipped: making another user's folder needs root\n");
            continue;
        }
        const QString folder = temp.file(QString::fromUtf8(c.socketFolder));
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), static_cast<mode_t>(c.mode));
        if (c.otherOwner) {
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        }
        const QString socket = folder + QStringLiteral("/socket");
        temp.write(QStringLiteral("app/instance.socket"), QFile::encodeName(socket) + '\n');
        EXPECT_EQ(SingleInstance::runningCopyAddress(app), c.followed ? socket : QString());
    }
    temp.write(QStringLiteral("app/instance.socket"), "qorvex-toolbox-a1B2c3/socket\n");
    EXPECT_EQ(SingleInstance::runningCopyAddress(app), QString()) << "a relative path";
}

// Once the running copy has ended, the next claim runs and nothing is left.
// A copy that crashed leaves its lock, record and socket folder: the next
// claim takes them over and clears the folder away.
TEST(SingleInstanceTest, EndedOrCrashedCopyIsTakenOver)
{
    TempHome temp;
    const QString folder = temp.file(QStringLiteral("app"));
    QString socketFolder;
    {
        SingleInstance first(folder);
        ASSERT_EQ(first.claim(), Claim::running);
        first.listen();
        socketFolder = QFileInfo(first.serverPath()).absolutePath();
        EXPECT_TRUE(QFile::exists(SingleInstance::addressFile(folder)));
    }
    EXPECT_FALSE(QFile::exists(SingleInstance::addressFile(folder)));
    EXPECT_FALSE(QFileInfo::exists(socketFolder));

    // What a crash leaves: a stale socket in its private folder, and the record.
    const QString stale = QDir::tempPath() + QStringLiteral("/qorvex-toolbox-crashd");
    QDir().mkpath(stale);
    ::chmod(QFile::encodeName(stale).constData(), 0700);
    temp.write(QStringLiteral("app/instance.socket"), QFile::encodeName(stale) + "/socket\n");
    QFile(stale + QStringLiteral("/socket")).open(QIODevice::WriteOnly);
    SingleInstance next(folder);
    EXPECT_EQ(next.claim(), Claim::running);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_FALSE(QFile::exists(SingleInstance::addressFile(folder)));
}

// The application as a user starts it, in window mode off screen, in a home
// of the test's own so that parallel tests never meet.
class Launches final
{
public:
    explicit Launches(const TempHome &temp)
        : m_environment(QProcessEnvironment::systemEnvironment())
        , m_folder(temp.file(QStringLiteral("home/Library/Application Support/qorvex-toolbox")))
    {
        for (const char *name :
             {"QORVEX_SELFTEST", "QORVEX_TEST_INSTALL_DMG", "QORVEX_SNAPSHOT",
              "QORVEX_FRAME_REPORT", "XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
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

    // As from a terminal without a session: no runtime folder, no display.
    QProcessEnvironment withoutSession() const
    {
        QProcessEnvironment environment = m_environment;
        for (const char *name :
             {"XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromUtf8(name));
        environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("wl-token"));
        return environment;
    }

    void start(QProcess &process, std::optional<QProcessEnvironment> environment = {}) const
    {
        process.setProcessEnvironment(environment.value_or(m_environment));
        process.start(QStringLiteral(QORVEX_APPLICATION_EXECUTABLE), {});
    }

    // Waits until the process listens as the running copy, at another
    // address than `before`; false when it ended first.
    bool listening(QProcess &process, const QString &before = {}) const
    {
        for (int round = 0; round < 1200; ++round) {
            const QString address = SingleInstance::runningCopyAddress(m_folder);
            if (!address.isEmpty() && address != before)
                return true;
            if (process.waitForFinished(50))
                return false;
        }
        return false;
    }

    QString address() const { return SingleInstance::runningCopyAddress(m_folder); }
    QString lockFile() const { return SingleInstance::lockFile(m_folder); }

private:
    QProcessEnvironment m_environment;
    QString m_folder;
};

// Two launches leave one process: the second ends with 0, which it does only
// once the first has brought its window forward and said so, also when it
// comes from a terminal without the session's runtime folder or a display.
// A copy that crashed leaves its lock behind, and the next launch takes it
// over.
TEST(SingleInstanceTest, SecondLaunchHandsOverAndEnds)
{
    TempHome temp;
    const Launches launches(temp);
    QProcess first;
    launches.start(first);
    ASSERT_TRUE(launches.listening(first)) << first.readAllStandardError().constData();

    QProcess second;
    launches.start(second, launches.withoutSession());
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
    const QString crashed = launches.address();
    ASSERT_FALSE(crashed.isEmpty());
    ASSERT_TRUE(QFile::exists(launches.lockFile()));
    QProcess third;
    launches.start(third);
    ASSERT_TRUE(launches.listening(third, crashed)) << third.readAllStandardError().constData();
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(crashed).absolutePath()));
    QProcess fourth;
    launches.start(fourth);
    ASSERT_TRUE(fourth.waitForFinished(60000));
    EXPECT_EQ(fourth.exitCode(), 0) << fourth.readAllStandardError().constData();
    EXPECT_EQ(third.state(), QProcess::Running);
    third.kill();
    third.waitForFinished();
}

} // namespace

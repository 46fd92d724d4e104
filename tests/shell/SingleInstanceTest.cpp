#include "main/SingleInstance.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include "main/WindowActivation.h"
#include "tests/shell/HeldFile.h"
#include "tests/shell/Launches.h"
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

// Launches at the same moment on a home without a lock file, or with an
// earlier build's readable one, leave one copy: every other one hands over
// and ends with 0.
TEST(SingleInstanceTest, LaunchesAtOnceLeaveOneCopy)
{
    for (const bool earlierFile : {false, true}) {
        SCOPED_TRACE(earlierFile ? "an earlier build's lock file" : "a fresh home");
        TempHome temp;
        const Launches launches(temp);
        if (earlierFile) {
            QDir().mkpath(launches.folder());
            QFile(launches.lockFile()).open(QIODevice::WriteOnly);
            ::chmod(QFile::encodeName(launches.lockFile()).constData(), 0644);
        }
        std::array<QProcess, 6> processes;
        for (QProcess &process : processes)
            launches.start(process);

        const QDeadlineTimer deadline(90000);
        const auto running = [&] {
            return std::count_if(processes.begin(), processes.end(), [](const QProcess &process) {
                return process.state() != QProcess::NotRunning;
            });
        };
        while (running() > 1 && !deadline.hasExpired()) {
            for (QProcess &process : processes)
                process.waitForFinished(20);
        }
        ASSERT_EQ(running(), 1);
        for (QProcess &process : processes) {
            if (process.state() != QProcess::NotRunning)
                continue;
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        }
        QProcess &copy = *std::find_if(processes.begin(), processes.end(), [](const QProcess &p) {
            return p.state() != QProcess::NotRunning;
        });
        EXPECT_TRUE(launches.listening(copy)) << copy.readAllStandardError().constData();
        EXPECT_EQ(TempHome::mode(launches.lockFile()), 0600);
        copy.kill();
        copy.waitForFinished();
    }
}

// A launch that pauses after it has found no lock file it may use (none, or
// an earlier build's readable one) while another launch takes the lock and
// listens: the paused one never puts its own file over the one the other
// holds, and hands over once it goes on.
TEST(SingleInstanceTest, LaunchPausedBeforePuttingTheLockFileHandsOver)
{
    const RuntimeFolder restore;
    for (const bool earlierFile : {false, true}) {
        SCOPED_TRACE(earlierFile ? "an earlier build's lock file" : "no lock file");
        TempHome temp;
        RuntimeFolder::use(temp, "run");
        const QString folder = temp.file(QStringLiteral("app"));
        QDir().mkpath(folder);
        const QString lock = SingleInstance::lockFile(folder);
        if (earlierFile) {
            temp.write(QStringLiteral("app/instance.lock"), {});
            ::chmod(QFile::encodeName(lock).constData(), 0644);
        }

        SingleInstance other(folder);
        std::optional<Claim> otherClaim;
        // The other launch passes the same point: it pauses only the first.
        bool paused = false;
        SingleInstance::setBeforePuttingLockFile([&] {
            if (std::exchange(paused, true))
                return;
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    otherClaim = other.claim();
                    other.listen();
                },
                Qt::BlockingQueuedConnection);
        });
        const auto noHook = qScopeGuard([] { SingleInstance::setBeforePuttingLockFile({}); });

        EXPECT_EQ(laterClaim(folder, {}), Claim::handedOver);
        EXPECT_TRUE(paused);
        EXPECT_EQ(otherClaim, Claim::running);
        EXPECT_FALSE(other.serverPath().isEmpty());
        EXPECT_EQ(TempHome::mode(lock), 0600);
        const int again = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
        EXPECT_NE(::flock(again, LOCK_EX | LOCK_NB), 0);
        ::close(again);
    }
}

// A copy of an earlier build runs with a lock file others may read: a launch
// that finds it held asks that copy, which comes forward, and leaves its file
// in place.
TEST(SingleInstanceTest, EarlierBuildsRunningCopyIsFound)
{
    const RuntimeFolder restore;
    TempHome temp;
    RuntimeFolder::use(temp, "run");
    const QString folder = temp.file(QStringLiteral("app"));
    SingleInstance earlier(folder);
    ASSERT_EQ(earlier.claim(), Claim::running);
    earlier.listen();
    const QString lock = SingleInstance::lockFile(folder);
    ::chmod(QFile::encodeName(lock).constData(), 0644);
    const auto inode = [&lock] {
        struct stat info
        {};
        ::lstat(QFile::encodeName(lock).constData(), &info);
        return info.st_ino;
    };
    const ino_t before = inode();

    EXPECT_EQ(laterClaim(folder, {}), Claim::handedOver);
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(TempHome::mode(lock), 0644);
}

} // namespace

namespace {

struct LockCase
{
    const char *name;
    // Puts an earlier lock file (or something else) at the path; the file
    // whose lock another process holds, if any.
    QString (*place)(const QString &lock, const QString &elsewhere);
};

// The lock file is taken only when it is this user's regular file with mode
// 0600, reached without a link. Anything else is replaced by a fresh file
// first: another process holding a lock on an earlier readable lock file
// (another user's, or one of an earlier build) cannot keep the window from
// opening, and a link is neither followed nor its target created.
TEST(SingleInstanceTest, LockFileOthersCouldHoldIsReplaced)
{
    const LockCase cases[] = {
        {"readable by others (an earlier build's)",
         [](const QString &lock, const QString &) {
             QFile f(lock);
             f.open(QIODevice::WriteOnly);
             ::chmod(QFile::encodeName(lock).constData(), 0644);
             return lock;
         }},
        {"another user's, owner-only",
         [](const QString &lock, const QString &) {
             QFile f(lock);
             f.open(QIODevice::WriteOnly);
             ::chmod(QFile::encodeName(lock).constData(), 0600);
             // Without root there is no other user: an own private file stays.
             if (::geteuid() != 0 ||
                 ::chown(QFile::encodeName(lock).constData(), 65534, 65534) != 0)
                 return QString();
             return lock;
         }},
        {"a link to a file elsewhere",
         [](const QString &lock, const QString &elsewhere) {
             QFile f(elsewhere);
             f.open(QIODevice::WriteOnly);
             ::chmod(QFile::encodeName(elsewhere).constData(), 0600);
             QFile::link(elsewhere, lock);
             return elsewhere;
         }},
        {"a dangling link",
         [](const QString &lock, const QString &elsewhere) {
             QFile::link(elsewhere, lock);
             return QString();
         }},
        {"a FIFO",
         [](const QString &lock, const QString &) {
             ::mkfifo(QFile::encodeName(lock).constData(), 0600);
             return QString();
         }},
    };
    for (const LockCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome temp;
        const QString folder = temp.file(QStringLiteral("app"));
        QDir().mkpath(folder);
        const QString lock = SingleInstance::lockFile(folder);
        const QString elsewhere = temp.file(QStringLiteral("elsewhere"));
        const QString held = c.place(lock, elsewhere);
        // Another open file holds the lock, as another user's process would.
        const int holder =
            held.isEmpty() ? -1 : ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
        if (!held.isEmpty()) {
            ASSERT_GE(holder, 0);
            ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        }

        SingleInstance instance(folder);
        EXPECT_EQ(instance.claim(), Claim::running);
        struct stat info
        {};
        ASSERT_EQ(::lstat(QFile::encodeName(lock).constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(info.st_uid, ::geteuid());
        if (std::string(c.name) == "a dangling link") {
            EXPECT_FALSE(QFileInfo::exists(elsewhere));
        }
        if (holder >= 0)
            ::close(holder);

        // The fresh file is the lock: a later claim finds it held.
        const int later = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
        EXPECT_NE(::flock(later, LOCK_EX | LOCK_NB), 0);
        ::close(later);
    }
}

// A FIFO in the place of the record of where the running copy listens reads
// as no record at once, and a claim goes on.
TEST(SingleInstanceTest, FifoAtTheSocketRecord)
{
    TempHome temp;
    const QString folder = temp.file(QStringLiteral("app"));
    QDir().mkpath(folder);
    ASSERT_EQ(::mkfifo(QFile::encodeName(SingleInstance::addressFile(folder)).constData(), 0600),
              0);
    EXPECT_EQ(SingleInstance::runningCopyAddress(folder), QString());
    SingleInstance instance(folder);
    EXPECT_EQ(instance.claim(), Claim::running);
}

} // namespace

namespace {

using namespace std::chrono_literals;

// A claim that finds the guard of the lock file's replacement held (beside
// an earlier build's readable lock file), or the lock held by a copy that
// does not answer (nobody listens, or a server that never answers), waits
// no longer than its limit, then gives up and names the process holding
// the lock. Once the guard is let go, the next claim runs.
TEST(SingleInstanceTest, ClaimGivesUpWithinItsLimitAndNamesTheHolder)
{
    const RuntimeFolder restore;
    struct Case
    {
        const char *name;
        Claim expected;
        const char *heldFile;
        bool silentServer;
    };
    const Case cases[] = {
        {"the guard held", Claim::guardHeld, "instance.lock.guard", false},
        {"the lock held, nobody listening", Claim::unanswered, "instance.lock", false},
        {"the lock held, a server that never answers", Claim::unanswered, "instance.lock", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome temp;
        RuntimeFolder::use(temp, "run");
        const QString folder = temp.file(QStringLiteral("app"));
        QDir().mkpath(folder);
        const QString lock = SingleInstance::lockFile(folder);
        if (c.expected == Claim::guardHeld) {
            temp.write(QStringLiteral("app/instance.lock"), {});
            ::chmod(QFile::encodeName(lock).constData(), 0644);
        }
        std::optional<HeldFile> held(std::in_place, folder + u'/' + QString::fromUtf8(c.heldFile));
        ASSERT_TRUE(held->held());
        // Accepts into its backlog and never reads or answers.
        QLocalServer silent;
        if (c.silentServer) {
            const QString socketFolder = temp.file(QStringLiteral("run/qorvex-toolbox-s1Lent"));
            QDir().mkpath(socketFolder);
            ::chmod(QFile::encodeName(socketFolder).constData(), 0700);
            ASSERT_TRUE(silent.listen(socketFolder + QStringLiteral("/socket")));
            temp.write(QStringLiteral("app/instance.socket"),
                       QFile::encodeName(silent.fullServerName()) + '\n');
        }

        SingleInstance launch(folder);
        launch.setWaitLimit(1500ms);
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_EQ(launch.claim(), c.expected);
        EXPECT_GE(elapsed.elapsed(), 1400);
        // Generous for a loaded machine; the unbounded waits took 10 s,
        // 30 s or for ever.
        EXPECT_LT(elapsed.elapsed(), 8000);
        ASSERT_TRUE(launch.blocker().has_value());
        EXPECT_EQ(launch.blocker()->pid, QCoreApplication::applicationPid());
        EXPECT_FALSE(launch.blocker()->name.isEmpty());
        EXPECT_EQ(launch.blockedFile(), folder + u'/' + QString::fromUtf8(c.heldFile));

        held.reset();
        SingleInstance next(folder);
        next.setWaitLimit(1500ms);
        EXPECT_EQ(next.claim(), Claim::running);
        EXPECT_FALSE(next.blocker().has_value());
        EXPECT_EQ(TempHome::mode(lock), 0600);
    }
}

} // namespace

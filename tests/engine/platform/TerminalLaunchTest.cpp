#include "engine/platform/TerminalLaunch.h"

#include <signal.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

#include "tests/support/FutureResult.h"
#include "tests/support/TempHome.h"

namespace {

using namespace std::chrono_literals;

// A terminal that ends with a failure, is killed or cannot be started did
// not open, and says so when it ends, without waiting out its first moments;
// one that ends with success at once handed its window to a server.
TEST(TerminalLaunch, EndsAtOnce)
{
    struct Case
    {
        QString program;
        QString script;
        bool opened;
    };
    const Case cases[] = {
        {QStringLiteral("/bin/sh"), QStringLiteral("echo 'failed to connect' >&2; exit 230"),
         false},
        {QStringLiteral("/bin/sh"), QStringLiteral("kill -9 $$"), false},
        {QStringLiteral("/nonexistent/x-terminal-emulator"), {}, false},
        {QStringLiteral("/bin/sh"), QStringLiteral("exit 0"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        const QFuture<bool> opened =
            TerminalLaunch::start(c.program, {QStringLiteral("-c"), c.script},
                                  QProcessEnvironment::systemEnvironment(), 120s);
        // Far below the watch: the answer came with the end.
        EXPECT_EQ(resultOf(opened, 60s), c.opened);
    }
}

// A terminal still running after its first moments opened. It keeps running
// in a session of its own, in the home folder, with the environment given.
TEST(TerminalLaunch, StillRunning)
{
    TempHome out;
    const QString pidFile = out.file(QStringLiteral("pid"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QORVEX_TEST_MARK"), QStringLiteral("given"));
    const QFuture<bool> opened =
        TerminalLaunch::start(QStringLiteral("/bin/sh"),
                              {QStringLiteral("-c"), QStringLiteral("echo $$ > '") + pidFile +
                                                         QStringLiteral("'; exec sleep 120")},
                              environment, 300ms);
    EXPECT_EQ(resultOf(opened, 60s), true);

    const QDeadlineTimer deadline(30s);
    while (TempHome::read(pidFile).trimmed().isEmpty() && !deadline.hasExpired())
        QThread::msleep(20);
    const pid_t pid = TempHome::read(pidFile).trimmed().toInt();
    ASSERT_GT(pid, 0);
    const auto end = qScopeGuard([pid] { ::kill(pid, SIGKILL); });
    EXPECT_EQ(::kill(pid, 0), 0);
    EXPECT_EQ(::getsid(pid), pid);
    EXPECT_NE(::getsid(pid), ::getsid(0));
    const QString proc = QStringLiteral("/proc/") + QString::number(pid);
    EXPECT_TRUE(TempHome::read(proc + QStringLiteral("/environ"))
                    .split('\0')
                    .contains("QORVEX_TEST_MARK=given"));
    EXPECT_EQ(QFile::symLinkTarget(proc + QStringLiteral("/cwd")), QDir::homePath());
}

} // namespace

#include "main/LaunchRefusal.h"

#include <chrono>
#include <optional>

#include <sys/stat.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include "main/LaunchRefusalWindow.h"
#include "tests/shell/HeldFile.h"
#include "tests/shell/Launches.h"
#include "tests/support/TempHome.h"

namespace {

using Claim = SingleInstance::Claim;

// What the window says: the holding process by number and name, the three
// ways out with the command that ends it, and the lock file under "~"; a
// lock no process of this machine holds points at another machine.
TEST(LaunchRefusalTest, MessageNamesTheHolderAndWhatToDo)
{
    struct Case
    {
        const char *name;
        Claim claim;
        std::optional<LockHolder> holder;
        QStringList says;
    };
    const QString lock =
        QDir::homePath() +
        QStringLiteral("/Library/Application Support/qorvex-toolbox/instance.lock");
    const Case cases[] = {
        {"a launch stuck holding the guard",
         Claim::guardHeld,
         LockHolder{4242, QStringLiteral("qorvex-toolbox")},
         {QStringLiteral("卡在了启动中"), QStringLiteral("进程 4242（qorvex-toolbox）"),
          QStringLiteral("稍等"), QStringLiteral("关掉"), QStringLiteral("kill 4242"),
          QStringLiteral("kill -9 4242")}},
        {"a copy that does not answer",
         Claim::unanswered,
         LockHolder{77, QString()},
         {QStringLiteral("没有响应"), QStringLiteral("占着它的是进程 77。"),
          QStringLiteral("kill 77")}},
        {"a copy on another machine",
         Claim::unanswered,
         std::nullopt,
         {QStringLiteral("另一台电脑"), QStringLiteral("稍等")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LaunchRefusal::Message message = LaunchRefusal::message(c.claim, c.holder, lock);
        for (const QString &part : c.says)
            EXPECT_TRUE(QString(message.heading + message.text).contains(part))
                << part.toStdString();
        EXPECT_EQ(message.text.contains(QStringLiteral("kill")), c.holder.has_value());
        EXPECT_EQ(message.file,
                  QStringLiteral("~/Library/Application Support/qorvex-toolbox/instance.lock"));
    }
}

// A window only where one can be shown: a display, or a platform by name.
TEST(LaunchRefusalTest, DisplayAvailable)
{
    struct Case
    {
        const char *name;
        const char *value;
        bool available;
    };
    const Case cases[] = {
        {nullptr, nullptr, false},
        {"DISPLAY", ":1", true},
        {"WAYLAND_DISPLAY", "wayland-0", true},
        {"QT_QPA_PLATFORM", "offscreen", true},
        {"DISPLAY", "", false},
    };
    for (const Case &c : cases) {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/u"));
        if (c.name)
            environment.insert(QString::fromUtf8(c.name), QString::fromUtf8(c.value));
        EXPECT_EQ(LaunchRefusal::displayAvailable(environment), c.available)
            << (c.name ? c.name : "nothing");
    }
}

// The window shows the message, has the focus on its button, and closes
// with Return, with Escape and with the button.
TEST(LaunchRefusalTest, WindowShowsTheMessageAndClosesFromTheKeyboard)
{
    const LaunchRefusal::Message message = LaunchRefusal::message(
        Claim::unanswered, LockHolder{4242, QStringLiteral("qorvex-toolbox")},
        QStringLiteral("/x/instance.lock"));
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Escape), 0}) {
        SCOPED_TRACE(key);
        LaunchRefusalWindow window(message);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("launchRefusalHeading"))->text(),
                  message.heading);
        EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("launchRefusalText"))->text(),
                  message.text);
        EXPECT_TRUE(window.findChild<QLabel *>(QStringLiteral("launchRefusalFile"))
                        ->text()
                        .endsWith(QStringLiteral("/x/instance.lock")));
        auto *close = window.findChild<QAbstractButton *>(QStringLiteral("launchRefusalClose"));
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->hasFocus() || window.focusWidget() == close);
        // Small: it fits beside anything on a small screen.
        EXPECT_LE(window.width(), 480);
        EXPECT_LE(window.height(), 420);
        if (key)
            QTest::keyClick(&window, Qt::Key(key));
        else
            close->click();
        EXPECT_FALSE(window.isVisible());
    }
}

// The application launched while another launch holds the guard of the
// lock file's replacement, or while a copy that does not answer holds the
// lock: it gives up within its limit and says so on stderr, naming the
// process. From a terminal without a display it ends with 1; with a display
// it stays up with its message window until the user closes it.
TEST(LaunchRefusalTest, LaunchGivesUpWithinItsLimitAndSaysWhy)
{
    struct Case
    {
        const char *name;
        bool guard;
        bool display;
    };
    const Case cases[] = {
        {"the guard held, from a terminal", true, false},
        {"the guard held, from the desktop", true, true},
        {"no answer, from a terminal", false, false},
        {"no answer, from the desktop", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome temp;
        const Launches launches(temp);
        QDir().mkpath(launches.folder());
        if (c.guard) {
            QFile(launches.lockFile()).open(QIODevice::WriteOnly);
            ::chmod(QFile::encodeName(launches.lockFile()).constData(), 0644);
        }
        const HeldFile held(launches.lockFile() + (c.guard ? QStringLiteral(".guard") : QString()));
        ASSERT_TRUE(held.held());
        QProcessEnvironment environment =
            c.display ? launches.environment() : launches.withoutSession();
        environment.insert(QStringLiteral("QORVEX_LAUNCH_WAIT_MS"), QStringLiteral("1500"));

        QProcess launch;
        QElapsedTimer elapsed;
        elapsed.start();
        launches.start(launch, environment);
        const QByteArray said = c.guard ? "does not let go" : "does not answer";
        QByteArray stderrText;
        while (!stderrText.contains(said) && elapsed.elapsed() < 60000 &&
               launch.state() != QProcess::NotRunning) {
            launch.waitForReadyRead(100);
            stderrText += launch.readAllStandardError();
        }
        stderrText += launch.readAllStandardError();
        EXPECT_TRUE(stderrText.contains(said)) << stderrText.constData();
        EXPECT_TRUE(stderrText.contains(QByteArray(
            QByteArray("process ") + QByteArray::number(QCoreApplication::applicationPid()))))
            << stderrText.constData();
        EXPECT_GE(elapsed.elapsed(), 1400);
        // The limit is 1.5 s; a loaded machine may take a while to start.
        EXPECT_LT(elapsed.elapsed(), 30000);
        if (c.display) {
            // The message window keeps the launch up until it is closed.
            EXPECT_FALSE(launch.waitForFinished(3000)) << launch.readAllStandardError().constData();
            launch.terminate();
        }
        ASSERT_TRUE(launch.state() == QProcess::NotRunning || launch.waitForFinished(60000));
        if (!c.display) {
            EXPECT_EQ(launch.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(launch.exitCode(), 1);
        }
        EXPECT_TRUE(launches.address().isEmpty());
    }
}

} // namespace

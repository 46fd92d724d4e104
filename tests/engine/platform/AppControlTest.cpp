#include "engine/platform/AppControl.h"

#include <functional>
#include <memory>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include "engine/catalogue/Tool.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptFile.h"

#include "tests/support/FixtureApplication.h"
#include "tests/support/FutureResult.h"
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
    platform.running = {{7, QStringLiteral("/x/Other.app"), std::nullopt, QStringLiteral("Other")}};
    EXPECT_FALSE(AppControl::bundleID(QStringLiteral("Other")).has_value());
}

} // namespace

namespace {

using namespace std::chrono_literals;

// Waits up to the time limit for the condition, checking every 20 ms.
bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit = 5s)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limit.count())
            return false;
        QThread::msleep(20);
    }
    return true;
}

QString uniqueSuffix()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(12);
}

void makeExecutable(const QString &path)
{
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The real platform, looking for applications only in the test's folder.
class FolderPlatform final : public Platform
{
public:
    QStringList folders;
    QStringList applicationFolders() const override { return folders; }
};

// Fixture bundles whose executable is a small shell script, run as real
// processes; every instance still running at the end is killed.
class ApplicationControl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform.folders = {apps.path()};
        Platform::install(&platform);
    }

    void TearDown() override
    {
        for (const QString &id : std::as_const(ids)) {
            for (const RunningApplication &app : AppControl::running(id))
                ::kill(static_cast<pid_t>(app.pid), SIGKILL);
            EXPECT_TRUE(waitUntil([&] { return AppControl::running(id).isEmpty(); }));
        }
        Platform::install(nullptr);
    }

    // Writes "<name>.app" whose executable runs the set-up lines, notes that
    // it is ready and then waits for ever; returns the bundle's identifier,
    // unique to this test run.
    QString makeBundle(const QString &name, const QByteArray &setup = {})
    {
        return makeBundleIn(apps, name, setup);
    }

    QString makeBundleIn(const TempHome &folder, const QString &name, const QByteArray &setup = {})
    {
        const QString id = QStringLiteral("test.qorvex.") + uniqueSuffix();
        const QString executable = writeFixtureApplication(folder, name, id, setup, 200ms);
        ids.append(id);
        ready.insert(id, executable + QStringLiteral(".ready"));
        return id;
    }

    // Launches the application and waits until its one instance is set up.
    bool startsRunning(const QString &id)
    {
        AppControl::launch(id);
        return waitUntil([&] {
            return AppControl::running(id).size() == 1 && TempHome::exists(ready.value(id));
        });
    }

    TempHome apps;
    FolderPlatform platform;
    QStringList ids;
    QHash<QString, QString> ready;
};

// A fixture application is found, launched once, reported running and quit.
TEST_F(ApplicationControl, LaunchRunningAndQuit)
{
    const QString id = makeBundle(QStringLiteral("Sleeper"));
    EXPECT_TRUE(AppControl::installed(id));
    EXPECT_TRUE(AppControl::running(id).isEmpty());

    ASSERT_TRUE(startsRunning(id));
    const auto instances = AppControl::running(id);
    EXPECT_EQ(instances[0].bundlePath, apps.file(QStringLiteral("Sleeper.app")));
    EXPECT_EQ(instances[0].localizedName, QStringLiteral("Sleeper"));

    // Opening a running application does not start a second instance.
    AppControl::launch(id);
    QThread::msleep(300);
    EXPECT_EQ(AppControl::running(id).size(), 1);

    EXPECT_TRUE(AppControl::quit(id, {20ms, 40}).result());
    EXPECT_TRUE(AppControl::running(id).isEmpty());
}

// An application that ends a little after the request is waited for.
TEST_F(ApplicationControl, QuitWaitsForASlowExit)
{
    const QString id = makeBundle(QStringLiteral("Slow"), "trap 'exit 0' TERM\n");
    ASSERT_TRUE(startsRunning(id));
    EXPECT_TRUE(AppControl::quit(id, {50ms, 40}).result());
    EXPECT_TRUE(AppControl::running(id).isEmpty());
}

// An application that ignores the request makes quit answer false once the
// polls run out, and it keeps running.
TEST_F(ApplicationControl, QuitGivesUpOnAStubbornApplication)
{
    const QString id = makeBundle(QStringLiteral("Stubborn"), "trap '' TERM\n");
    ASSERT_TRUE(startsRunning(id));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(AppControl::quit(id, {20ms, 5}).result());
    EXPECT_GE(timer.elapsed(), 95);
    EXPECT_EQ(AppControl::running(id).size(), 1);
}

// Nothing to quit answers at once; an unknown application is neither
// installed nor launched.
TEST_F(ApplicationControl, UnknownApplication)
{
    const QString id = QStringLiteral("test.qorvex.absent.") + uniqueSuffix();
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(AppControl::quit(id, {10s, 40}).result());
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_FALSE(AppControl::installed(id));
    AppControl::launch(id);
    EXPECT_TRUE(AppControl::running(id).isEmpty());
}

// A copy of the application's process that it forks off itself (a shell's
// subshell here; a fork on its way to run another program looks the same)
// belongs to the one instance, which quit ends.
TEST_F(ApplicationControl, ForkedCopyBelongsToItsInstance)
{
    const QString id = makeBundle(QStringLiteral("Forker"),
                                  "( while kill -0 $$ 2>/dev/null; do sleep 0.1; done ) &\n");
    ASSERT_TRUE(startsRunning(id));
    const auto instances = AppControl::running(id);
    ASSERT_EQ(instances.size(), 1);
    EXPECT_TRUE(AppControl::quit(id, {20ms, 250}).result());
    EXPECT_TRUE(waitUntil([&] { return AppControl::running(id).isEmpty(); }));
}

// A script's first line may name its interpreter with an option or through
// env: either way the script is an instance, found and quit.
TEST_F(ApplicationControl, ScriptsThroughTheirInterpreters)
{
    for (const QByteArray shebang : {"#!/bin/sh -e", "#!/usr/bin/env sh", "#!/bin/sh"}) {
        SCOPED_TRACE(shebang.constData());
        const QString id = makeBundle(QStringLiteral("Script"));
        const QString executable = apps.file(QStringLiteral("Script.app/Contents/MacOS/Script"));
        QByteArray script = TempHome::read(executable);
        script.replace(0, script.indexOf('\n'), shebang);
        apps.write(QStringLiteral("Script.app/Contents/MacOS/Script"), script);
        ASSERT_TRUE(startsRunning(id));
        EXPECT_TRUE(AppControl::quit(id, {20ms, 250}).result());
        EXPECT_TRUE(AppControl::running(id).isEmpty());
        QFile::remove(ready.value(id));
    }
}

// Processes that name the bundle's files without being the application (a
// `tail -f` on a log beside the executable, a `tail` of the executable
// itself) and, as root, an instance that another user runs: none counts as
// running, none keeps launch from starting the user's own instance, and
// quit ends that one only.
TEST_F(ApplicationControl, OnlyTheUsersOwnExactExecutableIsAnInstance)
{
    // In a folder other users can reach where the system has one.
    TempHome shared(TempHome::Medium::memory);
    platform.folders = {shared.path()};
    const QString id = makeBundleIn(shared, QStringLiteral("Standin"));
    const QString executable = shared.file(QStringLiteral("Standin.app/Contents/MacOS/Standin"));
    const QString log = shared.write(QStringLiteral("Standin.app/Contents/MacOS/notes.log"), "n\n");
    // The fixture's clean-up finds instances through the bundle, which goes
    // with this folder: a failed check must not leave one running.
    const auto endInstances = qScopeGuard([&] {
        for (const RunningApplication &app : AppControl::running(id))
            ::kill(static_cast<pid_t>(app.pid), SIGKILL);
    });

    std::vector<std::unique_ptr<QProcess>> others;
    const auto endOthers = qScopeGuard([&] {
        for (const auto &other : others) {
            other->kill();
            other->waitForFinished(30000);
        }
    });
    const auto start = [&](const QString &program, const QStringList &arguments) {
        auto process = std::make_unique<QProcess>();
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(30000)) << program.toStdString();
        others.push_back(std::move(process));
    };
    start(QStringLiteral("tail"), {QStringLiteral("-f"), log});
    start(QStringLiteral("tail"), {executable, QStringLiteral("-f")});
    if (::geteuid() == 0 && shared.path().startsWith(QStringLiteral("/dev/shm/"))) {
        // The other user must be able to run the script.
        constexpr auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                              QFileDevice::ExeOther;
        ASSERT_TRUE(QFile::setPermissions(shared.path(), open));
        ASSERT_TRUE(QFile::setPermissions(executable, open));
        // Its start-up note, which a failed write would end the script at.
        const QString note =
            shared.write(QStringLiteral("Standin.app/Contents/MacOS/Standin.ready"), {});
        ASSERT_TRUE(
            QFile::setPermissions(note, open | QFileDevice::WriteGroup | QFileDevice::WriteOther));
        start(QStringLiteral("setpriv"),
              {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
               QStringLiteral("--clear-groups"), executable});
        const QString cmdline = QStringLiteral("/proc/") +
                                QString::number(others.back()->processId()) +
                                QStringLiteral("/cmdline");
        ASSERT_TRUE(waitUntil(
            [&] { return TempHome::read(cmdline).split('\0').value(1) == executable.toUtf8(); },
            30s));
    }

    EXPECT_TRUE(AppControl::running(id).isEmpty());
    ASSERT_TRUE(startsRunning(id));
    const auto instances = AppControl::running(id);
    ASSERT_EQ(instances.size(), 1);
    for (const auto &other : others)
        EXPECT_NE(instances[0].pid, other->processId());

    EXPECT_TRUE(AppControl::quit(id, {20ms, 250}).result());
    EXPECT_TRUE(AppControl::running(id).isEmpty());
    // Asked to end, any of them would have ended at once.
    for (const auto &other : others) {
        EXPECT_FALSE(other->waitForFinished(300))
            << other->program().toStdString() << ' ' << other->arguments().join(u' ').toStdString();
    }
}

// The desktop's terminal is a stand-in first on PATH; the user's home, the
// runtime folder and the user's own interactive shell are the test's.
class TerminalScripts : public ::testing::Test
{
protected:
    class TerminalPlatform final : public Platform
    {
    public:
        QString shell = QStringLiteral("/bin/bash");
        QString userShell() const override { return shell; }
    };

    void SetUp() override
    {
        for (const char *name : {"PATH", "HOME", "XDG_RUNTIME_DIR"})
            m_saved.insert(QByteArray(name), qgetenv(name));
        qputenv("PATH", bin.path().toUtf8() + ':' + m_saved.value("PATH"));
        qputenv("HOME", home.path().toUtf8());
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        Platform::install(&platform);
    }
    void TearDown() override
    {
        Platform::install(nullptr);
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it)
            qputenv(it.key().constData(), it.value());
    }

    // A terminal that notes its arguments and the environment it was given,
    // then ends with the status.
    void notingTerminal(int status)
    {
        makeExecutable(bin.write(QStringLiteral("x-terminal-emulator"),
                                 "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" +
                                     out.file(QStringLiteral("args")).toUtf8() + "'\nenv > '" +
                                     out.file(QStringLiteral("env")).toUtf8() + "'\nexit " +
                                     QByteArray::number(status) + '\n'));
    }

    // A terminal that hands its window to a server and ends with success at
    // once. The window is a pseudo-terminal whose screen goes to a file;
    // Enter is typed into it once the test presses it.
    void windowTerminal()
    {
        const QByteArray key = out.file(QStringLiteral("key")).toUtf8();
        makeExecutable(
            bin.write(QStringLiteral("x-terminal-emulator"),
                      "#!/bin/sh\n[ \"$1\" = -e ] && shift\n{\n"
                      "  { i=0; until [ -e '" +
                          key +
                          "' ] || [ $i -ge 1200 ]; do /bin/sleep 0.05; "
                          "i=$((i+1)); done; printf '\\n'; } |\n"
                          "    /usr/bin/timeout 60 /usr/bin/script -qec \"$*\" /dev/null > '" +
                          out.file(QStringLiteral("screen")).toUtf8() +
                          "' 2>&1\n"
                          "  /usr/bin/touch '" +
                          out.file(QStringLiteral("done")).toUtf8() + "'\n} &\n"));
    }

    void pressEnter() { out.write(QStringLiteral("key"), {}); }
    bool windowClosed() const { return TempHome::exists(out.file(QStringLiteral("done"))); }
    void newWindow()
    {
        for (const char *name : {"key", "done", "screen"})
            QFile::remove(out.file(QString::fromUtf8(name)));
    }
    // What the window shows, its lines ended by line feeds alone.
    QString screen() const
    {
        return QString::fromUtf8(TempHome::read(out.file(QStringLiteral("screen")))).remove(u'\r');
    }

    // Runs the script and tells whether a window opened.
    std::optional<bool> run(const QString &command, bool launching,
                            const QProcessEnvironment &environment)
    {
        return resultOf(AppControl::runInTerminal(command, QStringLiteral("Claude Code"), launching,
                                                  environment),
                        60s);
    }
    QProcessEnvironment environmentWith(const QString &folder) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"),
                           folder + u':' + QString::fromUtf8(m_saved.value("PATH")));
        return environment;
    }
    // The scripts in the private folder.
    QStringList scripts() const
    {
        return QDir(runtime.file(ScriptFile::folderName())).entryList(QDir::Files);
    }

    TempHome bin;
    TempHome out;
    TempHome home;
    TempHome runtime;
    TerminalPlatform platform;

private:
    QHash<QByteArray, QByteArray> m_saved;
};

// The terminal runs each kind of script with bash on its path, which is in
// the private folder and has no space; the terminal gets the environment
// given, not this process's. The start script ends in the user's own shell.
TEST_F(TerminalScripts, ScriptHandedToTheTerminal)
{
    notingTerminal(0);
    platform.shell = QStringLiteral("/usr/bin/fish");
    qputenv("ANTHROPIC_MODEL", "from-the-session");
    const auto unset = qScopeGuard([] { qunsetenv("ANTHROPIC_MODEL"); });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("ANTHROPIC_MODEL"));
    environment.insert(QStringLiteral("QORVEX_TEST_MARK"), QStringLiteral("given"));
    for (const bool launching : {false, true}) {
        SCOPED_TRACE(launching);
        ASSERT_EQ(run(QStringLiteral("claude"), launching, environment), true);
        ASSERT_EQ(scripts().size(), 1);
        const QString script = runtime.file(ScriptFile::folderName()) + u'/' + scripts().first();
        EXPECT_EQ(TempHome::read(out.file(QStringLiteral("args"))),
                  "-e\n/bin/bash\n" + script.toUtf8() + '\n');
        EXPECT_EQ(TempHome::mode(script), 0700);
        EXPECT_FALSE(script.contains(u' '));
        const QList<QByteArray> variables =
            TempHome::read(out.file(QStringLiteral("env"))).split('\n');
        EXPECT_TRUE(variables.contains("QORVEX_TEST_MARK=given"));
        EXPECT_FALSE(variables.contains("ANTHROPIC_MODEL=from-the-session"));
        EXPECT_EQ(TempHome::read(script).endsWith("\nexec '/usr/bin/fish'\n"), launching);
        QFile::remove(script);
    }
}

// A terminal that ends with a failure at once (foot without Wayland) did not
// open: the answer is false and no script stays behind. One that ends with
// success at once handed the window over.
TEST_F(TerminalScripts, TerminalThatEndsAtOnce)
{
    for (const int status : {230, 1, 0}) {
        SCOPED_TRACE(status);
        notingTerminal(status);
        EXPECT_EQ(run(QStringLiteral("true"), false, QProcessEnvironment::systemEnvironment()),
                  status == 0);
        EXPECT_TRUE(TempHome::exists(out.file(QStringLiteral("args"))));
        EXPECT_EQ(scripts().size(), status == 0 ? 1 : 0);
        for (const QString &name : scripts())
            QFile::remove(runtime.file(ScriptFile::folderName()) + u'/' + name);
    }
}

// Without a terminal emulator nothing is handed over and no script is left.
TEST_F(TerminalScripts, NoTerminalEmulator)
{
    qputenv("PATH", bin.path().toUtf8());
    EXPECT_EQ(run(QStringLiteral("true"), false, QProcessEnvironment::systemEnvironment()), false);
    EXPECT_TRUE(scripts().isEmpty());
}

// Claude Code's install command in a terminal window: the window shows the
// command, its output and its outcome (installed, failed, or Node.js
// missing, whose command ends with `exit 1`), then waits with its last line
// asking for Enter; Enter closes it. The script is gone on every road.
TEST_F(TerminalScripts, InstallWindowWaitsForEnter)
{
    windowTerminal();
    TempHome node;
    makeExecutable(node.write(QStringLiteral("npm"), "#!/bin/sh\necho \"npm $*\"\n"
                                                     "exit $(cat \"$HOME/npm-status\")\n"));
    TempHome tools;
    makeExecutable(tools.write(QStringLiteral("xdg-open"),
                               "#!/bin/sh\necho \"opened $1\" > \"$HOME/opened\"\n"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/bin/rm"), tools.file(QStringLiteral("rm"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/bin/cat"), tools.file(QStringLiteral("cat"))));
    const QString command = *Tools::installCommand(Tool::claudeCode);
    const QString head = QStringLiteral("== qorvex 工具箱：安装 Claude Code ==\n") + command +
                         QStringLiteral("\n\n");
    const QString tail = QStringLiteral("\n按回车键关闭窗口");
    struct Case
    {
        const char *road;
        QByteArray status;
        QString path;
        QString output;
    };
    const Case cases[] = {
        {"installed", "0", node.path() + u':' + tools.path(),
         QStringLiteral("npm install -g @anthropic-ai/claude-code\n\n"
                        "✅ 安装完成，回到 qorvex 工具箱点「应用」即可。\n")},
        {"npm fails", "243", node.path() + u':' + tools.path(),
         QStringLiteral("npm install -g @anthropic-ai/claude-code\n\n"
                        "❌ 安装没有成功（错误码 243），请把上面的信息截图发给客服。\n")},
        {"no Node.js", "0", tools.path(),
         QStringLiteral("需要先安装 Node.js（18 或更高版本），正在打开下载页…\n\n"
                        "❌ 安装没有成功（错误码 1），请把上面的信息截图发给客服。\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.road);
        newWindow();
        home.write(QStringLiteral("npm-status"), c.status);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), c.path);
        ASSERT_EQ(run(command, false, environment), true);
        const QString expected = head + c.output + tail;
        EXPECT_TRUE(waitUntil([&] { return screen().endsWith(tail); }, 30s))
            << screen().toStdString();
        EXPECT_EQ(screen().toStdString(), expected.toStdString());
        // Still open a while later; a loaded machine only makes that likelier.
        QThread::msleep(300);
        EXPECT_FALSE(windowClosed());
        EXPECT_TRUE(scripts().isEmpty());
        pressEnter();
        EXPECT_TRUE(waitUntil([&] { return windowClosed(); }, 30s));
    }
    EXPECT_EQ(TempHome::read(home.file(QStringLiteral("opened"))).startsWith("opened https://"),
              true);
}

// Start-up files that hand a new terminal to another program (`exec fish`
// at the end of ".bashrc", or tmux) do not take the install script's place:
// the install runs with the environment given. A start runs the tool, then
// leaves the user where a new terminal window leaves them: bash, which
// hands over to fish or tmux, or fish as the account's own shell.
TEST_F(TerminalScripts, StartupFilesThatHandTheTerminalOver)
{
    windowTerminal();
    TempHome node;
    makeExecutable(
        node.write(QStringLiteral("npm"), "#!/bin/sh\necho \"npm $*\" > \"$HOME/npm-ran\"\n"));
    makeExecutable(node.write(QStringLiteral("claude"),
                              "#!/bin/sh\necho \"claude in $PWD\" > \"$HOME/claude-ran\"\n"));
    for (const char *program : {"fish", "tmux"}) {
        makeExecutable(bin.write(QString::fromUtf8(program),
                                 "#!/bin/sh\necho \"$0 ran\" >> \"$HOME/handed-over\"\n"));
    }
    const QByteArray guard = "case $- in\n    *i*) ;;\n      *) return;;\nesac\n";
    struct Case
    {
        const char *name;
        QByteArray bashrc;
        QString shell;
        QByteArray handedOver;
    };
    const Case cases[] = {
        {"exec fish", guard + "exec fish\n", QStringLiteral("/bin/bash"), "fish"},
        {"exec tmux", guard + "[ -z \"$TMUX\" ] && exec tmux\n", QStringLiteral("/bin/bash"),
         "tmux"},
        {"fish user", "exec tmux\n", bin.file(QStringLiteral("fish")), "fish"},
    };
    const QProcessEnvironment environment = environmentWith(node.path() + u':' + bin.path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *file : {"npm-ran", "claude-ran", "handed-over"})
            QFile::remove(home.file(QString::fromUtf8(file)));
        home.write(QStringLiteral(".bashrc"), c.bashrc);
        platform.shell = c.shell;

        newWindow();
        ASSERT_EQ(run(*Tools::installCommand(Tool::claudeCode), false, environment), true);
        EXPECT_TRUE(
            waitUntil([&] { return screen().endsWith(QStringLiteral("按回车键关闭窗口")); }, 30s))
            << screen().toStdString();
        EXPECT_TRUE(screen().contains(QStringLiteral("✅ 安装完成"))) << screen().toStdString();
        EXPECT_EQ(TempHome::read(home.file(QStringLiteral("npm-ran"))),
                  "npm install -g @anthropic-ai/claude-code\n");
        pressEnter();
        EXPECT_TRUE(waitUntil([&] { return windowClosed(); }, 30s));
        EXPECT_FALSE(TempHome::exists(home.file(QStringLiteral("handed-over"))));

        newWindow();
        ASSERT_EQ(run(QStringLiteral("cd ~ && claude"), true, environment), true);
        EXPECT_TRUE(waitUntil(
            [&] { return TempHome::exists(home.file(QStringLiteral("handed-over"))); }, 30s));
        pressEnter();
        EXPECT_TRUE(waitUntil([&] { return windowClosed(); }, 30s));
        EXPECT_TRUE(screen().startsWith(QStringLiteral("== qorvex 工具箱：启动 Claude Code ==\n")))
            << screen().toStdString();
        EXPECT_EQ(TempHome::read(home.file(QStringLiteral("claude-ran"))),
                  "claude in " + home.path().toUtf8() + '\n');
        EXPECT_EQ(TempHome::read(home.file(QStringLiteral("handed-over"))),
                  bin.file(QString::fromUtf8(c.handedOver)).toUtf8() + " ran\n");
        EXPECT_TRUE(scripts().isEmpty());
    }
}

// Command-line tools in the running user's home folder and on the login
// shell's search path; every file made here is removed again.
class CommandLookup : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const QString &path : std::as_const(m_made))
            QFile::remove(path);
    }

    QString home(const QString &relative) const { return QDir::home().filePath(relative); }

    QString make(const QString &relative, const QByteArray &bytes, bool executable)
    {
        const QString path = home(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        if (executable)
            makeExecutable(path);
        m_made.append(path);
        return path;
    }

    const QString name = QStringLiteral("qvtool") + uniqueSuffix().toLower();

private:
    QStringList m_made;
};

// The install folders are searched in their order; a file that is not
// executable does not count.
TEST_F(CommandLookup, FoldersInOrder)
{
    const ShellReading reading;
    make(QStringLiteral(".npm-global/bin/") + name, "#!/bin/sh\n", true);
    const QString local = make(QStringLiteral(".local/bin/") + name, "#!/bin/sh\n", true);
    const QString grok = make(QStringLiteral(".grok/bin/") + name, "#!/bin/sh\n", false);
    EXPECT_EQ(AppControl::cliPath(name, reading), local);

    makeExecutable(grok);
    EXPECT_EQ(AppControl::cliPath(name, reading), grok);
    EXPECT_TRUE(AppControl::cliInstalled(name, reading));
}

// After the install folders, the program an alias names, then the search
// path read, in its order: only executable files, only absolute folders; a
// missing command and a name that is no plain command name give nothing.
TEST_F(CommandLookup, AliasThenSearchPathRead)
{
    const QString first = QStringLiteral("qvfirst") + uniqueSuffix();
    const QString second = QStringLiteral("qvsecond") + uniqueSuffix();
    make(first + u'/' + name, "#!/bin/sh\n", false);
    const QString inSecond = make(second + u'/' + name, "#!/bin/sh\n", true);
    const QString aliased = make(QStringLiteral("qvlocal/") + name, "#!/bin/sh\n", true);

    ShellReading reading;
    reading.environment.insert(QStringLiteral("PATH"), QStringLiteral(".:") + home(first) + u':' +
                                                           home(second) + QStringLiteral("::"));
    EXPECT_EQ(AppControl::cliPath(name, reading), inSecond);

    reading.programs.insert(name, aliased);
    EXPECT_EQ(AppControl::cliPath(name, reading), aliased);
    // An alias whose program is gone leaves the search path to answer.
    reading.programs.insert(name, home(QStringLiteral("qvgone/")) + name);
    EXPECT_EQ(AppControl::cliPath(name, reading), inSecond);

    EXPECT_FALSE(AppControl::cliInstalled(name + QStringLiteral("missing"), reading));
    EXPECT_EQ(AppControl::cliPath(QStringLiteral("../") + second + u'/' + name, reading),
              std::nullopt);
    EXPECT_EQ(AppControl::cliPath(QString(), reading), std::nullopt);
}

} // namespace

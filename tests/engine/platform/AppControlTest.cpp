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
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include "engine/catalogue/Tool.h"
#include "engine/platform/Platform.h"

#include "tests/support/FixtureApplication.h"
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

// The real platform with the user's shell of the test's choosing.
class ShellPlatform final : public Platform
{
public:
    QString shell;
    QString loginShell() const override { return shell; }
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

// Scripts handed to a fake terminal emulator found first on PATH.
class TerminalScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8() + ':' + m_path);
    }
    void TearDown() override { qputenv("PATH", m_path); }

    // A terminal emulator that notes its arguments and then runs "body".
    void fakeTerminal(const QByteArray &body)
    {
        makeExecutable(bin.write(QStringLiteral("x-terminal-emulator"),
                                 "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" +
                                     out.file(QStringLiteral("args.tmp")).toUtf8() + "'\n" + body +
                                     "mv '" + out.file(QStringLiteral("args.tmp")).toUtf8() +
                                     "' '" + out.file(QStringLiteral("args")).toUtf8() + "'\n"));
    }

    // The script path the terminal received, once it has finished.
    QString receivedScript()
    {
        const QString args = out.file(QStringLiteral("args"));
        if (!waitUntil([&] { return TempHome::exists(args); }, 10s))
            return {};
        QList<QByteArray> lines = TempHome::read(args).split('\n');
        lines.removeLast();
        if (lines.size() < 3 || lines[0] != "-e")
            return {};
        return QString::fromUtf8(lines.last());
    }

    static QStringList scriptsInTemp()
    {
        return QDir::temp().entryList({QStringLiteral("qorvex-install-*.command")}, QDir::Files);
    }

    TempHome bin;
    TempHome out;

private:
    QByteArray m_path;
};

// The install script shows the command with its quotes escaped, runs it
// unchanged, and has no line feed after its last line; the start script
// ends every line with one. Both are executable files in the temporary folder.
TEST_F(TerminalScripts, ScriptTextsAndFiles)
{
    fakeTerminal({});
    ShellPlatform zsh;
    zsh.shell = QStringLiteral("/usr/bin/zsh");
    Platform::install(&zsh);
    const auto restore = qScopeGuard([] { Platform::install(nullptr); });
    const QString command = QStringLiteral("curl -fsSL \"https://x.test/install\" | bash");
    struct Case
    {
        bool launching;
        QString text;
    };
    const Case cases[] = {
        {false,
         QStringLiteral(
             "#!/bin/zsh -l\n"
             "echo \"== qorvex 工具箱：安装 Grok Build ==\"\n"
             "echo \"curl -fsSL \\\"https://x.test/install\\\" | bash\"\n"
             "echo\n"
             "curl -fsSL \"https://x.test/install\" | bash\n"
             "code=$?\n"
             "echo\n"
             "if [ $code -eq 0 ]; then echo \"✅ 安装完成，回到 qorvex 工具箱点「应用」即可。\"; "
             "else echo \"❌ 安装没有成功（错误码 $code），请把上面的信息截图发给客服。\"; fi\n"
             "rm -f \"$0\"")},
        {true, QStringLiteral("#!/bin/zsh -l\n"
                              "rm -f \"$0\"\n"
                              "echo \"== qorvex 工具箱：启动 Grok Build ==\"\n"
                              "curl -fsSL \"https://x.test/install\" | bash\n"
                              "exec zsh -l\n")},
    };
    static const QRegularExpression name(QStringLiteral("^qorvex-install-[0-9A-F]{8}\\.command$"));
    for (const Case &c : cases) {
        QFile::remove(out.file(QStringLiteral("args")));
        ASSERT_TRUE(AppControl::runInTerminal(command, QStringLiteral("Grok Build"), c.launching));
        const QString script = receivedScript();
        ASSERT_FALSE(script.isEmpty());
        EXPECT_EQ(QFileInfo(script).absolutePath(), QDir::temp().absolutePath());
        EXPECT_TRUE(name.match(QFileInfo(script).fileName()).hasMatch()) << script.toStdString();
        EXPECT_EQ(TempHome::mode(script), 0755);
        EXPECT_EQ(QString::fromUtf8(TempHome::read(script)).toStdString(), c.text.toStdString());
        EXPECT_EQ(TempHome::read(out.file(QStringLiteral("args"))),
                  "-e\n/usr/bin/zsh\n-i\n-l\n" + script.toUtf8() + '\n');
        QFile::remove(script);
    }

    // A bash user's start script leaves bash open, and bash reads the
    // script without keeping its lines in the history.
    ShellPlatform bash;
    bash.shell = QStringLiteral("/bin/bash");
    Platform::install(&bash);
    QFile::remove(out.file(QStringLiteral("args")));
    ASSERT_TRUE(
        AppControl::runInTerminal(QStringLiteral("claude"), QStringLiteral("Claude Code"), true));
    const QString script = receivedScript();
    ASSERT_FALSE(script.isEmpty());
    EXPECT_TRUE(TempHome::read(script).endsWith("\nclaude\nexec /bin/bash -l\n"));
    EXPECT_EQ(TempHome::read(out.file(QStringLiteral("args"))),
              "-e\n/bin/bash\n-i\n-l\n+o\nhistory\n" + script.toUtf8() + '\n');
    QFile::remove(script);
}

// Run through zsh, the install script reports the command's outcome and
// removes itself.
TEST_F(TerminalScripts, InstallScriptReportsAndRemovesItself)
{
    if (!QFileInfo(QStringLiteral("/bin/zsh")).isExecutable())
        GTEST_SKIP() << "zsh is not installed (scripts/install-deps installs it)";
    fakeTerminal("shift; \"$@\" > '" + out.file(QStringLiteral("output")).toUtf8() + "' 2>&1\n");
    ShellPlatform zsh;
    zsh.shell = QStringLiteral("/bin/zsh");
    Platform::install(&zsh);
    const auto restore = qScopeGuard([] { Platform::install(nullptr); });
    struct Case
    {
        QString command;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("echo \"installing\""),
         QStringLiteral("== qorvex 工具箱：安装 Qwen Code ==\necho \"installing\"\n\ninstalling\n\n"
                        "✅ 安装完成，回到 qorvex 工具箱点「应用」即可。\n")},
        {QStringLiteral("sh -c 'exit 3'"),
         QStringLiteral("== qorvex 工具箱：安装 Qwen Code ==\nsh -c 'exit 3'\n\n\n"
                        "❌ 安装没有成功（错误码 3），请把上面的信息截图发给客服。\n")},
    };
    for (const Case &c : cases) {
        QFile::remove(out.file(QStringLiteral("args")));
        ASSERT_TRUE(AppControl::runInTerminal(c.command, QStringLiteral("Qwen Code"), false));
        const QString script = receivedScript();
        ASSERT_FALSE(script.isEmpty());
        EXPECT_EQ(
            QString::fromUtf8(TempHome::read(out.file(QStringLiteral("output")))).toStdString(),
            c.expected.toStdString());
        EXPECT_FALSE(TempHome::exists(script));
    }
}

// Without a terminal emulator nothing is handed over and no script is left.
TEST_F(TerminalScripts, NoTerminalEmulator)
{
    qputenv("PATH", bin.path().toUtf8());
    const QStringList before = scriptsInTemp();
    EXPECT_FALSE(AppControl::runInTerminal(QStringLiteral("true"), QStringLiteral("X"), false));
    EXPECT_EQ(scriptsInTemp(), before);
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

// Homes set up as Linux users set them up, each with the user's shell of
// the test's choosing; HOME points at the home while a test runs.
class UserHomes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        Platform::install(&platform);
    }
    void TearDown() override
    {
        qputenv("HOME", m_home);
        Platform::install(nullptr);
    }

    static bool present(const QString &shell) { return QFileInfo(shell).isExecutable(); }

    // A stand-in command in the folder nvm puts on PATH.
    QString nvmCommand(const QString &name, const QByteArray &body = "echo ran\n")
    {
        const QString path = home.write(nvmBin + name, "#!/bin/sh\n" + body);
        makeExecutable(path);
        return path;
    }

    // The start of Debian's stock start-up files: ".profile" reads ".bashrc"
    // for bash, and ".bashrc" returns at once unless the shell is interactive.
    void debianBash(const QByteArray &bashrcTail)
    {
        home.write(QStringLiteral(".profile"), "if [ -n \"$BASH_VERSION\" ]; then\n"
                                               "    if [ -f \"$HOME/.bashrc\" ]; then\n"
                                               "\t. \"$HOME/.bashrc\"\n"
                                               "    fi\n"
                                               "fi\n");
        home.write(QStringLiteral(".bashrc"),
                   "case $- in\n    *i*) ;;\n      *) return;;\nesac\nHISTCONTROL=ignoreboth\n" +
                       bashrcTail);
    }

    const QString nvmBin = QStringLiteral(".nvm/versions/node/v22.11.0/bin/");
    const QByteArray nvmPath = "export NVM_DIR=\"$HOME/.nvm\"\n"
                               "export PATH=\"$NVM_DIR/versions/node/v22.11.0/bin:$PATH\"\n";
    TempHome home;
    ShellPlatform platform;

private:
    QByteArray m_home;
};

// The install and start scripts run in a pseudo-terminal that a stand-in
// terminal emulator opens, in the user's own shell: npm and claude come from
// nvm's folder set up in the shell's start-up file; variables this process
// inherited from the session do not reach the terminal, those the start-up
// files set do; the script removes itself.
TEST_F(UserHomes, ScriptsInTheUsersTerminalShell)
{
    TempHome bin;
    TempHome out;
    makeExecutable(bin.write(QStringLiteral("x-terminal-emulator"),
                             "#!/bin/sh\n[ \"$1\" = -e ] && shift\ncd \"$HOME\"\n"
                             // The user closes the shell a start leaves open; a
                             // shell that does not end is not left behind.
                             "echo exit | timeout 60 script -qec \"$*\" /dev/null > '" +
                                 out.file(QStringLiteral("output")).toUtf8() + "' 2>&1\ntouch '" +
                                 out.file(QStringLiteral("done")).toUtf8() + "'\n"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    qputenv("ANTHROPIC_BASE_URL", "https://stale.example");
    qputenv("ANTHROPIC_MODEL", "stale-model");
    const auto restore = qScopeGuard([&] {
        qputenv("PATH", path);
        qunsetenv("ANTHROPIC_BASE_URL");
        qunsetenv("ANTHROPIC_MODEL");
    });
    nvmCommand(QStringLiteral("npm"), "echo \"npm $*\" > \"$HOME/npm-ran\"\n");
    nvmCommand(QStringLiteral("claude"),
               "echo \"${ANTHROPIC_BASE_URL-unset} ${ANTHROPIC_MODEL-unset}\" > "
               "\"$HOME/claude-ran\"\n");
    const QByteArray rc = nvmPath + "export ANTHROPIC_MODEL=from-startup-files\n";

    const auto run = [&](const QString &command, bool launching) {
        QFile::remove(out.file(QStringLiteral("done")));
        if (!AppControl::runInTerminal(command, QStringLiteral("Claude Code"), launching))
            return QString();
        if (!waitUntil([&] { return TempHome::exists(out.file(QStringLiteral("done"))); }, 20s))
            return QString();
        return QString::fromUtf8(TempHome::read(out.file(QStringLiteral("output"))));
    };
    for (const QString &shell : {QStringLiteral("/bin/bash"), QStringLiteral("/bin/zsh")}) {
        SCOPED_TRACE(shell.toStdString());
        if (!present(shell))
            continue;
        platform.shell = shell;
        for (const char *file : {".profile", ".bashrc", ".zshrc", "npm-ran", "claude-ran"})
            QFile::remove(home.file(QString::fromUtf8(file)));
        if (shell.endsWith(QStringLiteral("bash")))
            debianBash(rc);
        else
            home.write(QStringLiteral(".zshrc"), rc);
        const QStringList before = QDir::temp().entryList({QStringLiteral("qorvex-install-*")});

        const QString installed = run(*Tools::installCommand(Tool::claudeCode), false);
        EXPECT_TRUE(installed.contains(QStringLiteral("✅ 安装完成"))) << installed.toStdString();
        EXPECT_EQ(TempHome::read(home.file(QStringLiteral("npm-ran"))),
                  "npm install -g @anthropic-ai/claude-code\n");

        const QString started = run(QStringLiteral("cd ~ && claude"), true);
        EXPECT_TRUE(started.contains(QStringLiteral("== qorvex 工具箱：启动 Claude Code ==")))
            << started.toStdString();
        EXPECT_EQ(TempHome::read(home.file(QStringLiteral("claude-ran"))),
                  "unset from-startup-files\n");
        EXPECT_EQ(QDir::temp().entryList({QStringLiteral("qorvex-install-*")}), before);
    }
}

} // namespace

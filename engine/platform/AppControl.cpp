#include "engine/platform/AppControl.h"

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include "engine/platform/BundleInfo.h"
#include "engine/platform/ScriptFile.h"
#include "engine/platform/TerminalScript.h"
#include "engine/platform/UserShell.h"

namespace AppControl {

namespace {

// Install folders of command-line tools below the home folder or fixed,
// in search order.
QStringList cliFolders()
{
    const QString home = QDir::homePath();
    return {
        home + QStringLiteral("/.grok/bin"),       home + QStringLiteral("/.local/bin"),
        QStringLiteral("/opt/homebrew/bin"),       QStringLiteral("/usr/local/bin"),
        home + QStringLiteral("/.npm-global/bin"), home + QStringLiteral("/Library/pnpm"),
        home + QStringLiteral("/.volta/bin"),      home + QStringLiteral("/.bun/bin"),
    };
}

// A bare command name: nothing a shell would read as more than a word, and
// no path that could leave the folders searched.
bool isCommandName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._+-]*$"));
    return pattern.match(name).hasMatch();
}

// A line the shell prints around each answer; the random part keeps a
// greeting from a start-up file from passing for one.
QByteArray newMarker()
{
    return "qorvex-probe-" + QUuid::createUuid().toByteArray(QUuid::Id128);
}

// Kills the shell and whatever its start-up files started: they share the
// shell's new session and process group.
void endGroup(QProcess &shell)
{
    if (shell.state() == QProcess::NotRunning)
        return;
    ::kill(-static_cast<pid_t>(shell.processId()), SIGKILL);
    shell.waitForFinished(-1);
}

// Runs the user's shell as a terminal window starts it and asks it for all
// the names at once. Only answers it completed before the time limit count,
// and only a line that is an absolute path.
QHash<QString, std::optional<QString>> fromLoginShell(const QStringList &names,
                                                      std::chrono::milliseconds limit)
{
    QHash<QString, std::optional<QString>> found;
    if (names.isEmpty())
        return found;
    const QByteArray marker = newMarker();
    // The first line feed ends a greeting that did not end its line.
    QByteArray probe = "printf '\\n%s\\n' " + marker;
    for (const QString &name : names)
        probe += "; command -v " + name.toUtf8() + "; printf '%s\\n' " + marker;

    const QString program = Platform::current().loginShell();
    QProcess shell;
    // No terminal: a start-up file that reads input gets end-of-file, and
    // an interactive shell can neither take a terminal nor be stopped for
    // touching one.
    shell.setChildProcessModifier([] { ::setsid(); });
    shell.setStandardInputFile(QProcess::nullDevice());
    shell.setStandardErrorFile(QProcess::nullDevice());
    shell.start(program, UserShell::loginArguments(program) +
                             QStringList{QStringLiteral("-c"), QString::fromUtf8(probe)});
    if (!shell.waitForStarted(-1))
        return found;
    // A start-up file that waits, or prints without end, is cut off.
    constexpr qsizetype outputLimit = 1 << 20;
    QElapsedTimer timer;
    timer.start();
    QByteArray output;
    while (!shell.waitForFinished(50)) {
        output += shell.readAllStandardOutput();
        if (timer.hasExpired(limit.count()) || output.size() > outputLimit) {
            endGroup(shell);
            break;
        }
    }
    output += shell.readAllStandardOutput();

    // The lines between the n-th and the next marker answer the n-th name.
    const QList<QByteArray> lines = output.split('\n');
    qsizetype index = -1;
    std::optional<QString> answer;
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line == marker) {
            if (index >= 0 && index < names.size())
                found.insert(names[index], answer);
            ++index;
            answer.reset();
        } else if (index >= 0 && !answer && line.startsWith('/')) {
            answer = QString::fromUtf8(line);
        }
    }
    return found;
}

std::optional<QString> inFolders(const QString &name)
{
    for (const QString &folder : cliFolders()) {
        const QFileInfo candidate(folder + u'/' + name);
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.filePath();
    }
    return std::nullopt;
}

bool noneRunning(const QString &bundleID)
{
    return running(bundleID).isEmpty();
}

} // namespace

std::optional<QString> bundleID(const QString &appNamed)
{
    const Platform &platform = Platform::current();
    for (const QString &folder : platform.applicationFolders()) {
        const QString bundle = folder + u'/' + appNamed + QStringLiteral(".app");
        if (!QFileInfo(bundle).isDir())
            continue;
        if (const auto info = BundleInfo::read(bundle); info && !info->identifier.isEmpty())
            return info->identifier;
    }
    for (const RunningApplication &app : platform.runningApplications()) {
        if (app.localizedName == appNamed)
            return app.bundleID;
    }
    return std::nullopt;
}

QList<RunningApplication> running(const QString &bundleID)
{
    QList<RunningApplication> instances;
    for (const RunningApplication &app : Platform::current().runningApplications()) {
        if (app.bundleID == bundleID)
            instances.append(app);
    }
    return instances;
}

bool installed(const QString &bundleID)
{
    return Platform::current().applicationPath(bundleID).has_value();
}

std::optional<QString> cliPath(const QString &name)
{
    return cliPaths({name}).value(name);
}

QHash<QString, std::optional<QString>> cliPaths(const QStringList &names,
                                                std::chrono::milliseconds limit)
{
    QHash<QString, std::optional<QString>> found;
    QStringList rest;
    for (const QString &name : names) {
        if (found.contains(name) || rest.contains(name))
            continue;
        found.insert(name, std::nullopt);
        if (!isCommandName(name))
            continue;
        if (const auto path = inFolders(name))
            found.insert(name, path);
        else
            rest.append(name);
    }
    const auto answers = fromLoginShell(rest, limit);
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        found.insert(it.key(), it.value());
    return found;
}

bool cliInstalled(const QString &name)
{
    return cliPath(name).has_value();
}

QFuture<bool> runInTerminal(const QString &command, const QString &title, bool launching,
                            const QProcessEnvironment &environment)
{
    const Platform &platform = Platform::current();
    const QString text = launching ? TerminalScript::start(command, title, platform.terminalShell())
                                   : TerminalScript::install(command, title);
    const std::optional<QString> path = ScriptFile::create(text.toUtf8());
    if (!path)
        return QtFuture::makeReadyFuture(false);
    return platform.openInTerminal(*path, environment).then([script = *path](bool opened) {
        // No terminal will ever run it.
        if (!opened)
            QFile::remove(script);
        return opened;
    });
}

QFuture<bool> quit(const QString &bundleID, QuitPolling polling)
{
    return QtConcurrent::run([bundleID, polling] {
        const Platform &platform = Platform::current();
        for (const RunningApplication &app : running(bundleID))
            platform.terminate(app);
        if (noneRunning(bundleID))
            return true;
        for (int poll = 1; poll <= polling.polls; ++poll) {
            QThread::msleep(static_cast<unsigned long>(polling.interval.count()));
            if (noneRunning(bundleID))
                return true;
        }
        return false;
    });
}

void launch(const QString &bundleID)
{
    const Platform &platform = Platform::current();
    if (const auto bundle = platform.applicationPath(bundleID))
        platform.openApplication(*bundle);
}

} // namespace AppControl

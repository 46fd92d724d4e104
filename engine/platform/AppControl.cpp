/*
 * Finds application bundles and command-line tools, starts and stops applications, and runs
 * install or start scripts in a terminal. Every call to the operating system goes through
 * Platform::current(). quit runs its terminate-and-poll loop on a QtConcurrent worker.
 * runInTerminal chains its cleanup onto the Platform's future. The other functions answer
 * synchronously from the file system or from the running-application list.
 */
#include "engine/platform/AppControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include "engine/platform/BundleInfo.h"
#include "engine/platform/CommandDefinition.h"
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
    // The order is the search order: the first folder holding an executable with the name wins.
    return {
        home + QStringLiteral("/.grok/bin"),       home + QStringLiteral("/.local/bin"),
        QStringLiteral("/opt/homebrew/bin"),       QStringLiteral("/usr/local/bin"),
        home + QStringLiteral("/.npm-global/bin"), home + QStringLiteral("/Library/pnpm"),
        home + QStringLiteral("/.volta/bin"),      home + QStringLiteral("/.bun/bin"),
    };
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    // A folder also carries an execute bit, so isFile keeps directories out.
    return info.isFile() && info.isExecutable();
}

std::optional<QString> inFolders(const QString &name)
{
    for (const QString &folder : cliFolders()) {
        const QString candidate = folder + u'/' + name;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

bool noneRunning(const QString &bundleID)
{
    // Reads the running list again on each call, so each poll in quit sees the current state.
    return running(bundleID).isEmpty();
}

} // namespace

std::optional<QString> bundleID(const QString &appNamed)
{
    const Platform &platform = Platform::current();
    // The first application folder holding "<name>.app" with a non-empty identifier wins; a bundle
    // without a readable Info.plist or identifier lets the search go on.
    for (const QString &folder : platform.applicationFolders()) {
        const QString bundle = folder + u'/' + appNamed + QStringLiteral(".app");
        if (!QFileInfo(bundle).isDir())
            continue;
        if (const auto info = BundleInfo::read(bundle); info && !info->identifier.isEmpty())
            return info->identifier;
    }
    // The name must match the running application's localized name exactly.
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

std::optional<QString> cliPath(const QString &name, const ShellReading &reading)
{
    // A name rejected by CommandDefinition::isCommandName gives nothing before any path is built
    // from it.
    if (!CommandDefinition::isCommandName(name))
        return std::nullopt;
    if (const auto path = inFolders(name))
        return path;
    // The program the shell reading recorded for the name is used only when it is still an
    // executable file.
    if (const auto program = reading.programs.constFind(name);
        program != reading.programs.constEnd() && isExecutableFile(*program))
        return *program;
    const QString path = reading.environment.value(QStringLiteral("PATH"));
    // The search path comes from the shell reading's environment; empty entries from "::" or a
    // trailing ":" are skipped.
    for (const QString &folder : path.split(u':', Qt::SkipEmptyParts)) {
        // A relative entry would depend on this process's working folder.
        if (!folder.startsWith(u'/'))
            continue;
        const QString candidate = folder + u'/' + name;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

bool cliInstalled(const QString &name, const ShellReading &reading)
{
    return cliPath(name, reading).has_value();
}

QFuture<bool> runInTerminal(const QString &command, const QString &title, bool launching,
                            const QProcessEnvironment &environment)
{
    const Platform &platform = Platform::current();
    const QString text = launching ? TerminalScript::start(command, title, platform.userShell())
                                   : TerminalScript::install(command, title);
    const std::optional<QString> path = ScriptFile::create(text.toUtf8());
    // With no script written there is nothing to run, so the future is ready at once with false.
    if (!path)
        return QtFuture::makeReadyFuture(false);
    // The path is captured by value because the continuation runs after this function has
    // returned.
    return platform.openInTerminal(*path, environment).then([script = *path](bool opened) {
        // No terminal will ever run it.
        if (!opened)
            QFile::remove(script);
        return opened;
    });
}

QFuture<bool> quit(const QString &bundleID, QuitPolling polling)
{
    // bundleID and polling are copied into the task, which runs on a worker thread after the call
    // returns.
    return QtConcurrent::run([bundleID, polling] {
        const Platform &platform = Platform::current();
        for (const RunningApplication &app : running(bundleID))
            platform.terminate(app);
        // Instances that ended at once spare the first sleep.
        if (noneRunning(bundleID))
            return true;
        // With the defaults this waits at most 40 × 500 ms = 20 s after the first check.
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
    // An identifier with no installed application path opens nothing.
    if (const auto bundle = platform.applicationPath(bundleID))
        platform.openApplication(*bundle);
}

} // namespace AppControl

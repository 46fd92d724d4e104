/*
 * Linux side of the Platform seam. Application bundles are "*.app" folders in /Applications and
 * ~/Applications. A process counts as running one when its exe link, or one of its first three
 * command-line arguments, lies under a bundle's Contents/MacOS. Platform::current returns the
 * installed override if there is one and a static real instance otherwise; install swaps the
 * override atomically and does not take ownership.
 */
#include "engine/Platform.h"

#include <atomic>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "engine/BundleInfo.h"

namespace {
// Atomic so that install and current, called from different threads, read and write the pointer
// without a data race.
std::atomic<Platform *> installed = nullptr;

// The bundle folder ("/x/Name.app") an executable path lies in, if any.
std::optional<QString> bundleOfExecutable(const QString &executable)
{
    // Uses the first match. Example: "/opt/Foo.app/Contents/MacOS/foo" gives "/opt/Foo.app", the
    // index plus the four characters of ".app".
    const qsizetype at = executable.indexOf(QStringLiteral(".app/Contents/MacOS/"));
    if (at < 0)
        return std::nullopt;
    return executable.left(at + 4);
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// Starts a program on its own, detached from this process and its output.
bool startDetached(const QString &program, const QStringList &arguments)
{
    // The detached child keeps running after this QProcess object is destroyed. It starts in the
    // home folder with all three standard streams on the null device.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(QDir::homePath());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}
} // namespace

QStringList Platform::applicationFolders() const
{
    return {QStringLiteral("/Applications"), QDir::homePath() + QStringLiteral("/Applications")};
}

QList<RunningApplication> Platform::runningApplications() const
{
    QList<RunningApplication> apps;
    const QDir proc(QStringLiteral("/proc"));
    // Only numeric entries are process folders; the others are skipped by the toLongLong check.
    const auto entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        // Scripts run their interpreter as the executable; the command line
        // then names the bundle's executable as its first argument.
        QStringList candidates{
            QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget()};
        QFile cmdline(proc.filePath(entry + QStringLiteral("/cmdline")));
        if (cmdline.open(QIODevice::ReadOnly)) {
            const auto args = cmdline.readAll().split('\0');
            // At most the first three arguments, enough to reach a script path placed after an
            // interpreter and one option.
            for (qsizetype i = 0; i < args.size() && i < 3; ++i)
                candidates.append(QString::fromLocal8Bit(args[i]));
        }
        for (const QString &candidate : std::as_const(candidates)) {
            const auto bundle = bundleOfExecutable(QDir::cleanPath(candidate));
            if (!bundle)
                continue;
            RunningApplication app;
            app.pid = pid;
            app.bundlePath = *bundle;
            app.localizedName = QFileInfo(*bundle).completeBaseName();
            // The bundle ID stays unset when Info.plist cannot be read or has no identifier, but
            // the process is still listed.
            if (const auto info = BundleInfo::read(*bundle); info && !info->identifier.isEmpty())
                app.bundleID = info->identifier;
            apps.append(app);
            // One entry per process: the first candidate inside a bundle wins.
            break;
        }
    }
    return apps;
}

std::optional<QString> Platform::applicationPath(const QString &bundleID) const
{
    for (const QString &folder : applicationFolders()) {
        const QDir dir(folder);
        // Folders in search order and bundles in name order; the first bundle with a matching
        // identifier wins.
        const auto bundles = dir.entryList({QStringLiteral("*.app")}, QDir::Dirs, QDir::Name);
        for (const QString &name : bundles) {
            const QString bundle = dir.filePath(name);
            if (const auto info = BundleInfo::read(bundle); info && info->identifier == bundleID)
                return bundle;
        }
    }
    return std::nullopt;
}

bool Platform::terminate(const RunningApplication &app) const
{
    // A pid of zero or less is refused, because kill would then signal a whole process group
    // instead of one process.
    return app.pid > 0 && ::kill(static_cast<pid_t>(app.pid), SIGTERM) == 0;
}

bool Platform::openApplication(const QString &bundlePath) const
{
    // Opening a running application brings it forward rather than starting
    // a second instance; raising another process's window is up to it here.
    const QString bundle = QFileInfo(bundlePath).canonicalFilePath();
    for (const RunningApplication &app : runningApplications()) {
        if (QFileInfo(app.bundlePath).canonicalFilePath() == bundle)
            return true;
    }
    const auto info = BundleInfo::read(bundlePath);
    if (!info || info->executable.isEmpty())
        return false;
    const QString executable = info->executablePath(bundlePath);
    // true only when the executable exists and the detached start succeeded; whether the
    // application keeps running is not checked.
    return isExecutableFile(executable) && startDetached(executable, {});
}

bool Platform::openInTerminal(const QString &scriptPath) const
{
    // Without an x-terminal-emulator on PATH, nothing is started and the call returns false.
    const QString terminal = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
    if (terminal.isEmpty())
        return false;
    return startDetached(terminal, {QStringLiteral("-e"), scriptPath});
}

QString Platform::loginShell() const
{
    const QString zsh = QStringLiteral("/bin/zsh");
    // zsh is preferred whenever it is installed, whatever the account's shell is.
    if (isExecutableFile(zsh))
        return zsh;
    // The reentrant form: command probes call this from worker threads.
    passwd entry{};
    passwd *found = nullptr;
    // If the entry does not fit in this buffer, getpwuid_r fails and the code falls back to
    // /bin/sh.
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        found->pw_shell) {
        const QString shell = QString::fromLocal8Bit(found->pw_shell);
        if (isExecutableFile(shell))
            return shell;
    }
    return QStringLiteral("/bin/sh");
}

Platform &Platform::current()
{
    static Platform real;
    Platform *platform = installed.load();
    // The static real instance is used whenever nothing is installed.
    return platform ? *platform : real;
}

void Platform::install(Platform *platform)
{
    installed.store(platform);
}

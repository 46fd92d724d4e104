/*
 * The Linux side of application control. Bundles are folders ending in .app under two Applications
 * folders and are read through BundleInfo. Running instances come from BundleProcesses, and
 * programs start detached through DetachedStart. Terminal scripts go to x-terminal-emulator
 * through TerminalLaunch, and desktop requests go to QDesktopServices or the freedesktop
 * FileManager1 D-Bus service. current() answers a platform set by install when there is one, else
 * one process-wide real instance.
 */
#include "engine/platform/Platform.h"

#include <atomic>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "engine/platform/BundleInfo.h"
#include "engine/platform/BundleProcesses.h"
#include "engine/platform/DetachedStart.h"
#include "engine/platform/TerminalLaunch.h"
#include "engine/platform/TerminalScript.h"
#include "engine/platform/UserShell.h"

namespace {
// Written by install and read by current; atomic because current may be called from any thread.
std::atomic<Platform *> installed = nullptr;

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// The shell of the account, from the user database.
std::optional<QString> accountShell()
{
    // The reentrant form: this may be asked from worker threads.
    passwd entry{};
    passwd *found = nullptr;
    // Holds the entry's strings; if they do not fit, getpwuid_r fails (ERANGE) and the account
    // shell is simply unknown, with no retry.
    char buffer[4096];
    // A zero result with found still null means the user database has no entry for this uid.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        found->pw_shell)
        return QString::fromLocal8Bit(found->pw_shell);
    return std::nullopt;
}

// Starts a program on its own, detached from this process and its output.
bool startDetached(const QString &program, const QStringList &arguments)
{
    QProcess process;
    DetachedStart::prepare(process, program, arguments);
    return process.startDetached();
}
} // namespace

QStringList Platform::applicationFolders() const
{
    // The system-wide folder comes first, so applicationPath prefers its bundle over a user's own
    // copy with the same identifier.
    return {QStringLiteral("/Applications"), QDir::homePath() + QStringLiteral("/Applications")};
}

QList<RunningApplication> Platform::runningApplications() const
{
    return BundleProcesses::scan();
}

std::optional<QString> Platform::applicationPath(const QString &bundleID) const
{
    for (const QString &folder : applicationFolders()) {
        const QDir dir(folder);
        // Sorted by name, so the first matching bundle within a folder is the same on every call.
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
    // Looked at again just before the signal, so a process that ended since
    // the scan and whose number was taken by another is left alone.
    const auto still = BundleProcesses::instance(app.pid);
    // The pid must still run the same bundle, and kill must succeed; it returns -1 for a process
    // that is gone or belongs to someone else.
    return still && still->bundlePath == app.bundlePath &&
           ::kill(static_cast<pid_t>(app.pid), SIGTERM) == 0;
}

bool Platform::openApplication(const QString &bundlePath) const
{
    // Opening a running application brings it forward rather than starting
    // a second instance; raising another process's window is up to it here.
    const QString bundle = QFileInfo(bundlePath).canonicalFilePath();
    for (const RunningApplication &app : runningApplications()) {
        // Compared by canonical path, so a link or a ".." path to the same bundle still counts as
        // running; true then means nothing was started.
        if (QFileInfo(app.bundlePath).canonicalFilePath() == bundle)
            return true;
    }
    const auto info = BundleInfo::read(bundlePath);
    if (!info || info->executable.isEmpty())
        return false;
    const QString executable = info->executablePath(bundlePath);
    // Checked first, so only a regular file with execute permission is handed to the detached
    // start.
    return isExecutableFile(executable) && startDetached(executable, {});
}

QFuture<bool> Platform::openInTerminal(const QString &scriptPath,
                                       const QProcessEnvironment &environment) const
{
    // Only this alternatives name is searched in PATH; when it is absent, the future is ready with
    // false at once.
    const QString terminal = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
    if (terminal.isEmpty())
        return QtFuture::makeReadyFuture(false);
    // The command becomes: terminal -e interpreter script.
    return TerminalLaunch::start(
        terminal,
        {QStringLiteral("-e"), QString::fromLatin1(TerminalScript::interpreter), scriptPath},
        environment);
}

QString Platform::userShell() const
{
    // Both candidates, the user-database shell and $SHELL, go to UserShell::own, which chooses
    // between them.
    return UserShell::own(accountShell(), qEnvironmentVariable("SHELL"));
}

bool Platform::openAddress(const QUrl &url) const
{
    return QDesktopServices::openUrl(url);
}

void Platform::revealFile(const QString &path) const
{
    // The fallback: the folder holding the file, made absolute against the working directory.
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openAddress(folder);
        return;
    }
    // The freedesktop file-manager interface; asked without waiting, as a
    // file manager may first have to start.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs and a startup id, which is left empty here.
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // Parented to the application object so it outlives this call; it deletes itself once the
    // reply arrives.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [this, folder](QDBusPendingCallWatcher *finished) {
                         // An error reply, including one saying no file manager answers, falls
                         // back to opening the folder.
                         if (finished->isError())
                             openAddress(folder);
                         finished->deleteLater();
                     });
}

Platform &Platform::current()
{
    // Built once on first use, thread-safely, and used whenever nothing is installed.
    static Platform real;
    Platform *platform = installed.load();
    return platform ? *platform : real;
}

void Platform::install(Platform *platform)
{
    // Only the pointer is kept; the caller owns the object, which must stay alive while it is
    // installed.
    installed.store(platform);
}

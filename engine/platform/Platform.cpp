#include "engine/platform/Platform.h"

#include <atomic>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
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

namespace {
std::atomic<Platform *> installed = nullptr;

// The bundle folder ("/x/Name.app") an executable path lies in, if any.
std::optional<QString> bundleOfExecutable(const QString &executable)
{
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
    // Runs on every apply and status read: raw system calls, and text is
    // only made for the few processes that lie in a bundle.
    static constexpr QByteArrayView marker(".app/Contents/MacOS/");
    QList<RunningApplication> apps;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return apps;
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const long long pid = std::strtoll(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const QByteArray base = QByteArray("/proc/") + entry->d_name;
        // Scripts run their interpreter as the executable; the command line
        // then names the bundle's executable as its first argument.
        QByteArrayList candidates;
        char link[4096];
        if (const ssize_t n = ::readlink(QByteArray(base + "/exe").constData(), link, sizeof link);
            n > 0)
            candidates.append(QByteArray(link, n));
        if (const int fd = ::open(QByteArray(base + "/cmdline").constData(), O_RDONLY | O_CLOEXEC);
            fd >= 0) {
            char buffer[8192];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            ::close(fd);
            if (n > 0)
                candidates += QByteArray(buffer, n).split('\0').mid(0, 3);
        }
        for (const QByteArray &candidate : std::as_const(candidates)) {
            if (!candidate.contains(marker))
                continue;
            const auto bundle = bundleOfExecutable(QDir::cleanPath(QFile::decodeName(candidate)));
            if (!bundle)
                continue;
            RunningApplication app;
            app.pid = pid;
            app.bundlePath = *bundle;
            app.localizedName = QFileInfo(*bundle).completeBaseName();
            if (const auto info = BundleInfo::read(*bundle); info && !info->identifier.isEmpty())
                app.bundleID = info->identifier;
            apps.append(app);
            break;
        }
    }
    ::closedir(proc);
    return apps;
}

std::optional<QString> Platform::applicationPath(const QString &bundleID) const
{
    for (const QString &folder : applicationFolders()) {
        const QDir dir(folder);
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
    return isExecutableFile(executable) && startDetached(executable, {});
}

bool Platform::openInTerminal(const QString &scriptPath) const
{
    const QString terminal = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
    if (terminal.isEmpty())
        return false;
    return startDetached(terminal, {QStringLiteral("-e"), scriptPath});
}

QString Platform::loginShell() const
{
    const QString zsh = QStringLiteral("/bin/zsh");
    if (isExecutableFile(zsh))
        return zsh;
    // The reentrant form: command probes call this from worker threads.
    passwd entry{};
    passwd *found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        found->pw_shell) {
        const QString shell = QString::fromLocal8Bit(found->pw_shell);
        if (isExecutableFile(shell))
            return shell;
    }
    return QStringLiteral("/bin/sh");
}

bool Platform::openAddress(const QUrl &url) const
{
    return QDesktopServices::openUrl(url);
}

void Platform::revealFile(const QString &path) const
{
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
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [this, folder](QDBusPendingCallWatcher *finished) {
                         if (finished->isError())
                             openAddress(folder);
                         finished->deleteLater();
                     });
}

Platform &Platform::current()
{
    static Platform real;
    Platform *platform = installed.load();
    return platform ? *platform : real;
}

void Platform::install(Platform *platform)
{
    installed.store(platform);
}

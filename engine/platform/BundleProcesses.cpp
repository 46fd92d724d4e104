#include "engine/platform/BundleProcesses.h"

#include <cstdlib>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "engine/platform/BundleInfo.h"

namespace BundleProcesses {

namespace {

constexpr QByteArrayView marker(".app/Contents/MacOS/");

QByteArray readLink(const QByteArray &path)
{
    char target[4096];
    const ssize_t n = ::readlink(path.constData(), target, sizeof target);
    return n > 0 ? QByteArray(target, n) : QByteArray();
}

QByteArrayList commandLine(const QByteArray &procEntry)
{
    const int fd = ::open(QByteArray(procEntry + "/cmdline").constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[8192];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n <= 0)
        return {};
    QByteArrayList arguments = QByteArray(buffer, n).split('\0');
    if (arguments.size() > 1 && arguments.constLast().isEmpty())
        arguments.removeLast();
    return arguments;
}

// The bundle whose own executable the canonical path is: its folder is
// "<bundle>.app/Contents/MacOS" and its name the one Info.plist gives.
std::optional<RunningApplication> instanceOf(const QString &executable)
{
    static constexpr QStringView folder(u".app/Contents/MacOS");
    static constexpr QStringView inBundle(u"/Contents/MacOS");
    const QFileInfo file(executable);
    const QString macOS = file.absolutePath();
    if (!macOS.endsWith(folder))
        return std::nullopt;
    const QString bundle = macOS.chopped(inBundle.size());
    const auto info = BundleInfo::read(bundle);
    if (!info || info->executable != file.fileName())
        return std::nullopt;
    RunningApplication app;
    app.bundlePath = bundle;
    app.localizedName = QFileInfo(bundle).completeBaseName();
    if (!info->identifier.isEmpty())
        app.bundleID = info->identifier;
    return app;
}

// The "#!" line of a script: the interpreter and its one optional argument,
// split as the kernel splits them.
struct Shebang
{
    QByteArray interpreter;
    QByteArray argument;
};

std::optional<Shebang> shebangOf(const QString &script)
{
    QFile file(script);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(256);
    if (!head.startsWith("#!"))
        return std::nullopt;
    const qsizetype lineEnd = head.indexOf('\n');
    const QByteArray line =
        head.mid(2, lineEnd < 0 ? -1 : lineEnd - 2).replace('\t', ' ').trimmed();
    if (line.isEmpty())
        return std::nullopt;
    const qsizetype space = line.indexOf(' ');
    if (space < 0)
        return Shebang{line, {}};
    return Shebang{line.left(space), line.mid(space + 1).trimmed()};
}

// Where the script argument of a process lies: an absolute path as it is, a
// relative one from the process's working folder; canonical, or empty when
// nothing is there or it is an option.
QString resolved(const QByteArray &argument, const QByteArray &procEntry)
{
    if (argument.isEmpty() || argument.startsWith('-'))
        return {};
    QByteArray path = argument;
    if (!argument.startsWith('/'))
        path = readLink(procEntry + "/cwd") + '/' + argument;
    if (!path.contains(marker))
        return {};
    return QFileInfo(QFile::decodeName(path)).canonicalFilePath();
}

// Whether the process is the interpreter the script's "#!" line names, run
// by the kernel on the script: "#!/bin/sh" gives "/bin/sh <script>",
// "#!/bin/zsh -l" gives "/bin/zsh -l <script>", and "#!/usr/bin/env sh"
// ends as "sh <script>".
std::optional<QString> scriptRun(const QByteArrayList &arguments, const QByteArray &executable,
                                 const QByteArray &procEntry)
{
    if (arguments.size() < 2)
        return std::nullopt;
    for (const qsizetype at : {1, 2}) {
        if (at >= arguments.size())
            break;
        const QString script = resolved(arguments.at(at), procEntry);
        if (script.isEmpty())
            continue;
        const auto shebang = shebangOf(script);
        if (!shebang)
            return std::nullopt;
        const bool viaEnv = shebang->interpreter.endsWith("/env") && !shebang->argument.isEmpty() &&
                            !shebang->argument.contains(' ');
        if (viaEnv) {
            if (at == 1 && arguments.at(0) == shebang->argument)
                return script;
            return std::nullopt;
        }
        const QString interpreter =
            QFileInfo(QFile::decodeName(shebang->interpreter)).canonicalFilePath();
        if (interpreter.isEmpty() || interpreter != QFile::decodeName(executable))
            return std::nullopt;
        const qsizetype expected = shebang->argument.isEmpty() ? 1 : 2;
        if (at != expected || (expected == 2 && arguments.at(1) != shebang->argument))
            return std::nullopt;
        return script;
    }
    return std::nullopt;
}

} // namespace

namespace {

std::optional<RunningApplication> instanceOfUser(qint64 pid, uid_t user)
{
    if (pid <= 0)
        return std::nullopt;
    const QByteArray procEntry = "/proc/" + QByteArray::number(pid);
    struct stat owner
    {};
    if (::stat(procEntry.constData(), &owner) != 0 || owner.st_uid != user)
        return std::nullopt;
    const QByteArray executable = readLink(procEntry + "/exe");
    if (executable.isEmpty())
        return std::nullopt;
    std::optional<RunningApplication> app;
    if (executable.contains(marker))
        app = instanceOf(QFile::decodeName(executable));
    if (!app) {
        if (const auto script = scriptRun(commandLine(procEntry), executable, procEntry))
            app = instanceOf(*script);
    }
    if (app)
        app->pid = pid;
    return app;
}

// The parent's process id from /proc/<pid>/stat; 0 when it cannot be read.
// The command name in brackets may hold spaces and brackets itself.
qint64 parentOf(qint64 pid)
{
    const int fd = ::open(QByteArray("/proc/" + QByteArray::number(pid) + "/stat").constData(),
                          O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buffer[1024];
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    const QByteArray stat(buffer, n);
    const qsizetype afterName = stat.lastIndexOf(')');
    if (afterName < 0)
        return 0;
    // ") <state> <ppid> ..."
    const QByteArrayList fields = stat.mid(afterName + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
}

} // namespace

std::optional<RunningApplication> instance(qint64 pid)
{
    return instanceOfUser(pid, ::getuid());
}

QList<RunningApplication> scan()
{
    // Runs on every apply and status read: raw system calls, and text is
    // only made for the few processes that name a bundle.
    QList<RunningApplication> apps;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return apps;
    const uid_t user = ::getuid();
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const long long pid = std::strtoll(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        if (auto app = instanceOfUser(pid, user))
            apps.append(*app);
    }
    ::closedir(proc);
    // A child that runs the same executable as its parent (a fork on its way
    // to run something else, an application's own helper processes) belongs
    // to the parent's instance.
    QHash<qint64, QString> bundleOf;
    for (const RunningApplication &app : std::as_const(apps))
        bundleOf.insert(app.pid, app.bundlePath);
    apps.removeIf([&](const RunningApplication &app) {
        const auto parent = bundleOf.constFind(parentOf(app.pid));
        return parent != bundleOf.constEnd() && *parent == app.bundlePath;
    });
    return apps;
}

} // namespace BundleProcesses

#include "updater/InstallPlatform.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "engine/platform/Desktop.h"
#include "engine/writer/FileError.h"
#include "updater/ApplicationBundle.h"
#include "updater/ExtractImage.h"
#include "updater/RemoveTree.h"
#include "updater/ReplaceByRenames.h"
#include "updater/Updater.h"

namespace {

std::atomic<InstallPlatform *> installed = nullptr;

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString InstallPlatform::copyTool() const
{
    return QStringLiteral("/bin/cp");
}

QString InstallPlatform::relaunchShell() const
{
    return QStringLiteral("/bin/sh");
}

QString InstallPlatform::runningApplication() const
{
    const QString executable =
        QCoreApplication::instance()
            ? QCoreApplication::applicationFilePath()
            : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QDir macOS = QFileInfo(executable).dir();
    QDir contents = macOS;
    if (macOS.dirName() == u"MacOS" && contents.cdUp() && contents.dirName() == u"Contents") {
        QDir bundle = contents;
        if (bundle.cdUp() && QFileInfo(bundle.path()).suffix() == u"app")
            return bundle.path();
    }
    return executable;
}

bool InstallPlatform::isUnreplaceable(const QString &application) const
{
    const QByteArray parent = QFile::encodeName(QFileInfo(application).absolutePath());
    for (const QByteArray &path : {QFile::encodeName(application), parent}) {
        struct statvfs fs = {};
        if (::statvfs(path.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0)
            return true;
    }
    return ::access(parent.constData(), W_OK) != 0;
}

void InstallPlatform::attach(const QString &image, const QString &mountPoint) const
{
    extractImage(image, mountPoint);
}

void InstallPlatform::detach(const QString &) const
{
    // The extracted copy is all there is; the caller removes the mount point.
}

void InstallPlatform::copyBundle(const QString &from, const QString &to) const
{
    Updater::run(copyTool(),
                 {QStringLiteral("-a"), QStringLiteral("-T"), QStringLiteral("--"), from, to});
}

void InstallPlatform::removeQuarantine(const QString &) const
{
    // Linux marks no downloads.
}

void InstallPlatform::replace(const QString &application, const QString &staged) const
{
    const QByteArray app = QFile::encodeName(application);
    const QByteArray stage = QFile::encodeName(staged);
    if (::renameat2(AT_FDCWD, stage.constData(), AT_FDCWD, app.constData(), RENAME_EXCHANGE) == 0) {
        // The old bundle now lies at the staging name; a copy left here by a
        // crash is removed at the next start.
        removeTree(staged);
        return;
    }
    const int error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        throw FileError(systemText(error));
    // The file system cannot exchange: there is a moment with no application.
    replaceByRenames(application, staged);
}

void InstallPlatform::openImage(const QString &image) const
{
    openURL(QUrl::fromLocalFile(image).toString());
}

bool InstallPlatform::startAfterExit(const QString &application, qint64 pid) const
{
    // Only an executable that lies in the bundle itself is ever started.
    const std::optional<QString> executable = ApplicationBundle::executable(application);
    if (!executable)
        return false;
    // An ended process that its parent has not reaped yet (a zombie) still
    // answers kill -0, though it holds nothing any more: it counts as ended.
    const QString script =
        QStringLiteral("while kill -0 %1 2>/dev/null && "
                       "[ \"$(sed -n 's/.*) \\(.\\).*/\\1/p' /proc/%1/stat 2>/dev/null)\" != Z ]; "
                       "do sleep 0.2; done; exec \"$0\"")
            .arg(pid);
    return QProcess::startDetached(relaunchShell(), {QStringLiteral("-c"), script, *executable});
}

void InstallPlatform::terminateApplication() const
{
    // Not quit(): that first asks every window to close, and a sheet that is
    // busy refuses, which would cancel the end of the process.
    QCoreApplication::exit(0);
}

InstallPlatform &InstallPlatform::current()
{
    static InstallPlatform real;
    InstallPlatform *platform = installed.load();
    return platform ? *platform : real;
}

void InstallPlatform::install(InstallPlatform *platform)
{
    installed.store(platform);
}

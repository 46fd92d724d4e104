// The installer half of Updater: blocking, any thread, no shared state.
#include "updater/Updater.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

#include "engine/platform/BundleInfo.h"
#include "engine/writer/FileError.h"
#include "updater/ApplicationBundle.h"
#include "updater/InstallLock.h"
#include "updater/InstallPlatform.h"
#include "updater/MountPoint.h"
#include "updater/RemoveTree.h"

namespace {

// QDir::tempPath() answers "" when TMPDIR names a folder that does not exist.
QString temporaryFolder()
{
    const QString path = QDir::tempPath();
    return path.isEmpty() ? QStringLiteral("/tmp") : path;
}

QString stagingCopyBeside(const QString &application)
{
    return QFileInfo(application).absolutePath() + QStringLiteral("/.qorvex-toolbox-update.app");
}

} // namespace

QString Updater::install(const QString &dmg, const QString &version)
{
    const InstallPlatform &platform = InstallPlatform::current();
    const QString application = platform.runningApplication();
    if (QFileInfo(application).suffix() != u"app")
        throw UpdateError(QStringLiteral("当前不是从 .app 运行的。"));
    if (platform.isUnreplaceable(application))
        throw UpdateError(
            QStringLiteral("工具箱不在可写的位置（比如直接从安装包或「下载」里打开的），"
                           "没法自动替换。"));
    // One install at a time into this folder, and no clean-up while it runs.
    InstallLock lock(application);
    lock.hold();

    const QString temporary = temporaryFolder();
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(temporary).constData(), error);
    if (error)
        throw FileError(QString::fromLocal8Bit(error.message()));
    // Unlike a failed mount, a failed extraction can leave half an image
    // behind, so the mount point goes on every way out, this one included.
    const MountPoint attached(temporary);
    const QString &mountPoint = attached.path();
    platform.attach(dmg, mountPoint);

    // The entries in the order the file system gives them, hidden ones too;
    // the first that is an application. A link, a file or a bundle whose
    // executable is missing or lies elsewhere is passed over.
    QString newApplication;
    std::filesystem::directory_iterator entry(QFile::encodeName(mountPoint).constData(), error);
    if (error)
        throw FileError(QString::fromLocal8Bit(error.message()));
    for (; entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const QString path = QFile::decodeName(entry->path().c_str());
        if (QFileInfo(path).suffix() == u"app" && ApplicationBundle::executable(path)) {
            newApplication = path;
            break;
        }
    }
    if (error)
        throw FileError(QString::fromLocal8Bit(error.message()));
    if (newApplication.isEmpty())
        throw UpdateError(QStringLiteral("安装包里没有找到 App。"));

    const auto shortVersion =
        BundleInfo::value(newApplication, QStringLiteral("CFBundleShortVersionString"));
    if (shortVersion && *shortVersion != version)
        throw UpdateError(QStringLiteral("安装包版本（") + *shortVersion +
                          QStringLiteral("）和更新清单（") + version +
                          QStringLiteral("）不一致。"));

    const QString staged = stagingCopyBeside(application);
    removeTree(staged);
    // What is left of a copy that could not be removed would be merged into
    // the new one. Made here, the folder is this user's alone, whatever
    // another user of a shared folder may plant meanwhile.
    if (::mkdir(QFile::encodeName(staged).constData(), 0700) != 0) {
        if (errno == EEXIST)
            throw UpdateError(QStringLiteral("上次更新留下的副本（.qorvex-toolbox-update.app）"
                                             "删不掉，没法安装新版本。"));
        throw FileError(QString::fromLocal8Bit(std::strerror(errno)));
    }
    try {
        platform.copyBundle(newApplication, staged);
    } catch (...) {
        removeTree(staged); // half a copy is of no use to anyone
        throw;
    }
    // Only a whole bundle of the announced version takes the old one's place.
    if (!ApplicationBundle::executable(staged) ||
        BundleInfo::value(staged, QStringLiteral("CFBundleShortVersionString")) != shortVersion) {
        removeTree(staged);
        throw UpdateError(QStringLiteral("复制出的新版本不完整，没有替换旧版本。"));
    }
    try {
        platform.removeQuarantine(staged);
    } catch (...) {
    }
    try {
        platform.replace(application, staged);
    } catch (const FileError &replaceError) {
        removeTree(staged);
        throw UpdateError(QStringLiteral("替换旧版本失败：") + replaceError.message());
    }
    return application;
}

QString Updater::run(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(tool);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A tool outliving a killed installer would go on writing into the staged
    // copy: it dies with the installer, and holds the install lock until then.
#ifdef __linux__
    const pid_t installer = ::getpid();
    const int lock = InstallLock::heldDescriptor();
    process.setChildProcessModifier([installer, lock] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != installer)
            ::_exit(127);
        if (lock >= 0)
            ::fcntl(lock, F_SETFD, 0);
    });
#endif
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        throw FileError(process.errorString());
    // QProcess drains the pipe while it waits, so a talkative tool never
    // blocks on a full pipe.
    process.waitForFinished(-1);
    const QByteArray bytes = process.readAll();

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString output = utf8.decode(bytes);
    if (utf8.hasError())
        output.clear();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw UpdateError(QFileInfo(tool).fileName() + QStringLiteral(" 出错：") +
                          output.trimmed());
    return output;
}

void Updater::relaunch(const QString &application)
{
    const InstallPlatform &platform = InstallPlatform::current();
    platform.startAfterExit(application, QCoreApplication::applicationPid());
    platform.terminateApplication();
}

void Updater::cleanupStaged()
{
    const QString application = InstallPlatform::current().runningApplication();
    // The staged copy of an install another process is making is not left over.
    InstallLock lock(application);
    if (lock.tryHold())
        removeTree(stagingCopyBeside(application));
}

void Updater::cleanupMountPoints()
{
    MountPoint::removeLeftovers(temporaryFolder());
}

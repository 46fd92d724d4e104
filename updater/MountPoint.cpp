/*
 * Creates a private, uniquely named folder to receive an image's contents, and holds an flock on
 * it for as long as the object lives. removeLeftovers deletes folders with the same prefix that
 * belong to this user and whose lock nobody holds. Those are folders of processes that have ended.
 * The lock is released only when the destructor closes its descriptor, after the tree is removed.
 */
#include "updater/MountPoint.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QUuid>

#include "engine/writer/FileError.h"
#include "updater/InstallPlatform.h"
#include "updater/RemoveTree.h"
#include "updater/SystemText.h"

namespace {

const QString prefix = QStringLiteral("qorvex-update-");

int openFolder(const QByteArray &path)
{
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

// The name is the prefix followed by a UUID without braces, which removeLeftovers checks for.
MountPoint::MountPoint(const QString &temporaryFolder)
    : m_path(temporaryFolder + u'/' + prefix + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    const QByteArray path = QFile::encodeName(m_path);
    // Private from the start: others never see the image's contents.
    if (::mkdir(path.constData(), 0700) != 0)
        throw FileError(systemText(errno));
    m_lock = openFolder(path);
    int error = m_lock < 0 ? errno : 0;
    if (error == 0 && ::flock(m_lock, LOCK_EX) != 0)
        error = errno;
    // A starting copy may have taken the unlocked folder for a leftover.
    struct stat opened = {};
    struct stat named = {};
    // Between mkdir and flock, another process's removeLeftovers may have removed the folder and
    // something else may have taken the name. Comparing the device and inode of the opened folder
    // with those of the named one detects this.
    if (error == 0 && (::fstat(m_lock, &opened) != 0 || ::lstat(path.constData(), &named) != 0 ||
                       !sameFile(opened, named)))
        error = ENOENT;
    if (error != 0) {
        if (m_lock >= 0)
            ::close(m_lock);
        ::rmdir(path.constData());
        throw FileError(systemText(error));
    }
}

MountPoint::~MountPoint()
{
    // A destructor must not throw, so detach failures are swallowed.
    try {
        InstallPlatform::current().detach(m_path);
    } catch (...) {
    }
    removeTree(m_path);
    ::close(m_lock);
}

void MountPoint::removeLeftovers(const QString &temporaryFolder)
{
    const QDir folder(temporaryFolder);
    const QStringList names =
        folder.entryList({prefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot |
                                              QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        // Names whose remainder does not parse as a UUID are left alone.
        if (QUuid::fromString(QStringView(name).sliced(prefix.size())).isNull())
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        const int fd = openFolder(path);
        if (fd < 0)
            continue;
        struct stat info = {};
        // Only folders owned by this user are removed, and only when the non-blocking lock
        // succeeds. A live instance's folder stays locked, so it is skipped.
        if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            removeTree(QFile::decodeName(path));
        ::close(fd);
    }
}

/*
 * Finds leftover private socket folders in one place and removes those whose copy is gone. Each
 * candidate name is checked with lstat for owner and mode. Its socket is probed with a connect,
 * and only a refused connection lets the socket be unlinked before rmdir tries the folder.
 */
#include "main/SocketFolderSweep.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString prefix = QStringLiteral("qorvex-toolbox-");

// Whether a copy listens on the socket: false only when the system says
// nobody does.
bool someoneListens(const QByteArray &path)
{
    sockaddr_un address{};
    // A path too long for sun_path cannot be probed, so it counts as in use, and so does a failed
    // socket(). The >= leaves room for the terminating zero that the zeroed address already holds.
    if (static_cast<size_t>(path.size()) >= sizeof(address.sun_path))
        return true;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    // Only ECONNREFUSED means nobody listens; a successful connect or any other error keeps the
    // socket.
    const bool refused =
        ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 &&
        errno == ECONNREFUSED;
    ::close(fd);
    return !refused;
}

} // namespace

void sweepSocketFolders(const QString &place, const QString &keep)
{
    const QDir folder(place);
    const QStringList names = folder.entryList({prefix + QStringLiteral("??????")},
                                               QDir::Dirs | QDir::Hidden | QDir::System |
                                                   QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        if (QFileInfo(path).absoluteFilePath() == QFileInfo(keep).absoluteFilePath())
            continue;
        const QByteArray encoded = QFile::encodeName(path);
        struct stat info = {};
        // lstat, not stat, so a symlinked folder is never followed. Any group or other permission
        // bit (mode & 077) disqualifies the folder.
        if (::lstat(encoded.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
            continue;
        const QByteArray socket = encoded + "/socket";
        struct stat socketInfo = {};
        if (::lstat(socket.constData(), &socketInfo) == 0) {
            if (!S_ISSOCK(socketInfo.st_mode) || socketInfo.st_uid != ::geteuid() ||
                someoneListens(socket))
                continue;
            ::unlink(socket.constData());
        } else if (QDateTime::currentSecsSinceEpoch() - info.st_mtime < 60) {
            // For example, a socketless folder modified 30 seconds ago gives 30 < 60 and is kept
            // for a later sweep.
            continue;
        }
        // Only an emptied folder goes: anything else in it stays, and so does it.
        ::rmdir(encoded.constData());
    }
}

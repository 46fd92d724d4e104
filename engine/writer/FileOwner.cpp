#include "engine/writer/FileOwner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

std::optional<FileOwner> FileOwner::of(const QString &path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileOwner{info.st_uid, info.st_gid};
}

std::optional<FileOwner> FileOwner::ofNewFileIn(const QString &folder)
{
    if (::geteuid() != 0)
        return std::nullopt;
    return of(folder);
}

bool FileOwner::makeFolders(const QString &folder)
{
    if (::geteuid() != 0)
        return QDir().mkpath(folder);
    // The folders missing below the deepest one that exists, outermost first.
    QStringList missing;
    QString existing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo::exists(existing)) {
        const QString above = QFileInfo(existing).path();
        if (above == existing)
            break;
        missing.prepend(existing);
        existing = above;
    }
    if (!QDir().mkpath(folder))
        return false;
    const std::optional<FileOwner> owner = of(existing);
    if (!owner)
        return true;
    for (const QString &made : missing) {
        // Never through a link: only the folders just made change hands. A
        // refusal is ignored, as a failed permission change is.
        [[maybe_unused]] const int refused =
            ::lchown(QFile::encodeName(made).constData(), owner->user, owner->group);
    }
    return true;
}

void FileOwner::giveTo(int fd) const
{
    struct stat info
    {};
    if (::fstat(fd, &info) != 0 || (info.st_uid == user && info.st_gid == group))
        return;
    if (::fchown(fd, user, group) == 0 || info.st_gid == group)
        return;
    // Another user's file, rewritten by one who may: the group at least. Not
    // a group of the user's: the system's choice stays.
    [[maybe_unused]] const int refused = ::fchown(fd, static_cast<uid_t>(-1), group);
}

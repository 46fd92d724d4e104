#include "updater/OwnerWritableTree.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "engine/writer/FileError.h"

namespace {

[[noreturn]] void fail(int error)
{
    throw FileError(QString::fromLocal8Bit(std::strerror(error)));
}

// Sets the mode of the entry `name` of the folder `parent` and, for a folder,
// of everything in it.
void fixAt(int parent, const char *name)
{
    struct stat info = {};
    if (::fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        fail(errno);
    if (S_ISLNK(info.st_mode))
        return;
    const mode_t mode = info.st_mode & 07777;
    const mode_t fixed = (mode | S_IWUSR) & ~(S_IWGRP | S_IWOTH);
    // Refuses a link that took the entry's place meanwhile, so nothing is followed.
    if (fixed != mode && ::fchmodat(parent, name, fixed, AT_SYMLINK_NOFOLLOW) != 0)
        fail(errno);
    if (!S_ISDIR(info.st_mode))
        return;

    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        fail(errno);
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::fdopendir(folder), ::closedir);
    if (!dir) {
        const int error = errno;
        ::close(folder);
        fail(error);
    }
    errno = 0;
    while (const dirent *entry = ::readdir(dir.get())) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            fixAt(folder, entry->d_name);
        errno = 0;
    }
    if (errno != 0)
        fail(errno);
}

} // namespace

void makeOwnerWritableTree(const QString &root)
{
    fixAt(AT_FDCWD, QFile::encodeName(root).constData());
}

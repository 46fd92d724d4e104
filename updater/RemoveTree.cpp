#include "updater/RemoveTree.h"

#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArrayList>
#include <QFile>

namespace {

// Gives the folder `name` in `parent` its owner's read, write and search bits
// when it is ours and lacks one; whether anything changed.
bool openUp(int parent, const char *name)
{
    struct stat info = {};
    if (::fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & S_IRWXU) == S_IRWXU)
        return false;
    return ::fchmodat(parent, name, (info.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW) == 0;
}

bool removeAt(int parent, const char *name);

// Removes everything in the folder; whether all of it went.
bool emptyFolder(int folder)
{
    const int listing = ::dup(folder);
    if (listing < 0)
        return false;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::fdopendir(listing), ::closedir);
    if (!dir) {
        ::close(listing);
        return false;
    }
    // The copy shares the offset of an earlier listing of the same folder.
    ::rewinddir(dir.get());
    // Names first: what readdir returns for entries removed meanwhile is unspecified.
    QByteArrayList names;
    while (const dirent *entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    bool emptied = true;
    for (const QByteArray &name : names)
        emptied = removeAt(folder, name.constData()) && emptied;
    return emptied;
}

// Removes the entry `name` of the folder `parent`.
bool removeAt(int parent, const char *name)
{
    if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT)
        return true;
    if (errno != EISDIR)
        return false;
    constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int folder = ::openat(parent, name, folderFlags);
    if (folder < 0 && errno == EACCES && openUp(parent, name))
        folder = ::openat(parent, name, folderFlags);
    if (folder < 0)
        return false;
    const bool emptied = emptyFolder(folder) || (openUp(parent, name) && emptyFolder(folder));
    ::close(folder);
    return emptied && (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT);
}

} // namespace

void removeTree(const QString &path)
{
    removeAt(AT_FDCWD, QFile::encodeName(path).constData());
}

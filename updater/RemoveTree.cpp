#include "updater/RemoveTree.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArrayList>
#include <QFile>

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool isOursWithoutFullAccess(const struct stat &info)
{
    return info.st_uid == ::geteuid() && (info.st_mode & S_IRWXU) != S_IRWXU;
}

// Opens the folder `name` in `parent`, giving it its owner's bits when it is
// ours and cannot be read; -1 when it cannot be opened or is not `expected`.
int openFolder(int parent, const char *name, const struct stat &expected)
{
    int folder = ::openat(parent, name, folderFlags);
    if (folder < 0 && errno == EACCES && isOursWithoutFullAccess(expected) &&
        ::fchmodat(parent, name, (expected.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW) == 0)
        folder = ::openat(parent, name, folderFlags);
    if (folder < 0)
        return -1;
    struct stat info = {};
    if (::fstat(folder, &info) != 0 || info.st_dev != expected.st_dev ||
        info.st_ino != expected.st_ino) {
        ::close(folder); // something else took its place meanwhile
        return -1;
    }
    return folder;
}

// Whether the folder `name` in `parent` is where a file system is mounted;
// a bind mount shares its device number with what lies around it.
bool isMountRoot(int parent, const char *name)
{
    struct statx info = {};
    return ::statx(parent, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, 0, &info) == 0 &&
           (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
           (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

// The names in the folder; nothing when it cannot be listed.
std::optional<QByteArrayList> namesIn(int folder)
{
    const int listing = ::dup(folder);
    if (listing < 0)
        return std::nullopt;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::fdopendir(listing), ::closedir);
    if (!dir) {
        ::close(listing);
        return std::nullopt;
    }
    QByteArrayList names;
    errno = 0;
    while (const dirent *entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
        errno = 0;
    }
    if (errno != 0)
        return std::nullopt;
    return names;
}

// A folder on the way down: who it is, its name in the folder above, what
// is left to remove in it, and whether something in it had to stay.
struct Level
{
    dev_t device;
    ino_t inode;
    QByteArray name;
    QByteArrayList names;
    bool opened; // its owner's bits were given to it once already
    bool kept;
};

} // namespace

void removeTree(const QString &path)
{
    const QByteArray top = QFile::encodeName(path);
    if (::unlinkat(AT_FDCWD, top.constData(), 0) == 0 || errno != EISDIR)
        return;
    struct stat info = {};
    if (::fstatat(AT_FDCWD, top.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(info.st_mode))
        return;
    const dev_t device = info.st_dev;
    int folder = openFolder(AT_FDCWD, top.constData(), info);
    if (folder < 0)
        return;

    // Depth first, holding only the current folder open; the way back up is
    // "..", checked against the folder that was left.
    std::vector<Level> levels;
    const auto enter = [&](const struct stat &entered, const QByteArray &name) {
        std::optional<QByteArrayList> names = namesIn(folder);
        levels.push_back({entered.st_dev, entered.st_ino, name, names.value_or(QByteArrayList()),
                          false, !names});
    };
    enter(info, top);
    for (;;) {
        Level &level = levels.back();
        if (!level.names.isEmpty()) {
            const QByteArray name = level.names.takeLast();
            if (::unlinkat(folder, name.constData(), 0) == 0 || errno == ENOENT)
                continue;
            int error = errno;
            struct stat here = {};
            if ((error == EACCES || error == EPERM) && !level.opened &&
                ::fstat(folder, &here) == 0 && isOursWithoutFullAccess(here)) {
                // A read-only folder of ours: opened up once, then tried again.
                level.opened = true;
                if (::fchmod(folder, (here.st_mode & 07777) | S_IRWXU) == 0) {
                    level.names.append(name);
                    continue;
                }
            }
            struct stat child = {};
            if (error != EISDIR ||
                ::fstatat(folder, name.constData(), &child, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISDIR(child.st_mode) || child.st_dev != device ||
                isMountRoot(folder, name.constData())) {
                level.kept = true;
                continue;
            }
            const int inner = openFolder(folder, name.constData(), child);
            if (inner < 0) {
                level.kept = true;
                continue;
            }
            ::close(folder);
            folder = inner;
            enter(child, name);
            continue;
        }

        // The folder is as empty as it gets: up, and remove it from there.
        const Level done = levels.back();
        levels.pop_back();
        if (levels.empty()) {
            ::close(folder);
            if (!done.kept)
                ::unlinkat(AT_FDCWD, top.constData(), AT_REMOVEDIR);
            return;
        }
        const int parent = ::openat(folder, "..", folderFlags);
        ::close(folder);
        struct stat above = {};
        if (parent < 0 || ::fstat(parent, &above) != 0 || above.st_dev != levels.back().device ||
            above.st_ino != levels.back().inode) {
            if (parent >= 0)
                ::close(parent); // the tree was moved meanwhile: stop here
            return;
        }
        folder = parent;
        if (done.kept ||
            (::unlinkat(folder, done.name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT))
            levels.back().kept = true;
    }
}

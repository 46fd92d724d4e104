/*
 * Accepts a path only if lstat shows a real directory, not a link, owned by the effective user
 * with no group or other permission bits.
 */
#include "engine/platform/PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace PrivateFolder {

bool is(const QString &path)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

std::optional<QString> runtime()
{
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An unset variable gives an empty string, which is not absolute.
    if (QDir::isAbsolutePath(folder) && is(folder))
        return folder;
    return std::nullopt;
}

} // namespace PrivateFolder

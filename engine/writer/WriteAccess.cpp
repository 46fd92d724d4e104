#include "engine/writer/WriteAccess.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "engine/writer/FileError.h"

namespace WriteAccess {

void require(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {};
    if (::stat(name.constData(), &info) != 0)
        return; // nothing there (or a dangling link): the write creates it
    int error = 0;
    if (::geteuid() == 0) {
        // The system answers yes to root whatever the bits say; the owner's
        // own write bit is what a protected file has taken away.
        if ((info.st_mode & S_IWUSR) == 0)
            error = EACCES;
    } else if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        error = errno;
    }
    if (error != 0)
        throw FileError(QStringLiteral("无法写入 ") + path + QStringLiteral("：") +
                        qt_error_string(error));
}

} // namespace WriteAccess

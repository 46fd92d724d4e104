/*
 * Stores a byte array as a file so that it appears under its final name only once it is complete,
 * and checks free space beforehand. write opens an unnamed O_TMPFILE in the folder, or a new
 * hidden file where that is unsupported. writeAll fills the file. nameUnnamedFile links the
 * unnamed file to a hidden name. After close, rename puts that name over the target. On any error
 * the hidden name is unlinked before FileError is thrown.
 */
#include "updater/ImageFile.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "engine/platform/FileDescriptor.h"
#include "engine/writer/FileError.h"
#include "updater/SystemText.h"

namespace {

[[noreturn]] void fail(int error)
{
    throw FileError(systemText(error));
}

// 0 when every byte reached the file, else the error number.
int writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    // Short writes advance data and shrink left. A 3 GiB array takes at least three calls, because
    // each call is capped at 1 GiB.
    while (left > 0) {
        // Linux writes at most about 2 GiB at a time.
        const ssize_t written =
            ::write(fd, data, static_cast<size_t>(std::min<qint64>(left, qint64{1} << 30)));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        // A write that stores nothing would loop forever, so it is reported as a full disk.
        if (written == 0)
            return ENOSPC;
        data += written;
        left -= written;
    }
    return 0;
}

QByteArray hiddenNameBeside(const QString &folder, const QString &name)
{
    // For folder "/d" and name "img", this gives "/d/.img." followed by a random number in base
    // 36, which is hidden and sits beside the target.
    return QFile::encodeName(folder + QStringLiteral("/.") + name + u'.' +
                             QString::number(QRandomGenerator::global()->generate(), 36));
}

// Gives the written file a hidden name beside its final one; 0 or the error.
int nameUnnamedFile(int fd, const QString &folder, const QString &name, QByteArray &hidden)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int tries = 0; tries < 16; ++tries) {
        const QByteArray candidate = hiddenNameBeside(folder, name);
        // Linking the /proc/self/fd entry with AT_SYMLINK_FOLLOW gives the open unnamed file a
        // real name. EEXIST means the random name is taken, so up to 16 fresh names are tried.
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, candidate.constData(),
                     AT_SYMLINK_FOLLOW) == 0) {
            hidden = candidate;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

} // namespace

namespace ImageFile {

bool fits(const QString &folder, qint64 bytes)
{
    QFileInfo place(folder);
    // Climbs to the nearest existing ancestor. It stops at the root, or when a path's parent is
    // the path itself.
    while (!place.exists() && !place.isRoot() && place.absoluteFilePath() != place.absolutePath())
        place = QFileInfo(place.absolutePath());
    struct statvfs fs = {};
    if (::statvfs(QFile::encodeName(place.absoluteFilePath()).constData(), &fs) != 0)
        return true;
    // The blocks kept for root are root's to use.
    const auto blocks = ::geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
    return static_cast<unsigned long long>(blocks) * fs.f_frsize >=
           static_cast<unsigned long long>(bytes);
}

QString write(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(folder);
    const QByteArray target = QFile::encodeName(QDir(folder).filePath(name));

    // Private to its user, like everything the download brings.
    int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    QByteArray hidden;
    if (fd < 0) {
        // These three errors mean the folder cannot hold unnamed files, so the code falls back to
        // a hidden name. Any other error is thrown.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            fail(errno);
        // No unnamed files here: a hidden name from the start, removed on failure.
        for (int tries = 0; tries < 16 && fd < 0; ++tries) {
            const QByteArray candidate = hiddenNameBeside(folder, name);
            // O_EXCL with O_NOFOLLOW only ever creates a fresh file and never opens one that
            // already exists or a link.
            fd = ::open(candidate.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW,
                        0600);
            if (fd >= 0)
                hidden = candidate;
            else if (errno != EEXIST)
                fail(errno);
        }
        if (fd < 0)
            fail(EEXIST);
    }
    FileDescriptor file(fd);
    const auto removeHidden = [&hidden] {
        if (!hidden.isEmpty())
            ::unlink(hidden.constData());
    };

    int error = writeAll(file.get(), bytes);
    // Only the unnamed file still needs a name; the fallback path already has one.
    if (error == 0 && hidden.isEmpty())
        error = nameUnnamedFile(file.get(), folder, name, hidden);
    // The close result matters because errors can surface at close. It is kept only when nothing
    // failed earlier, so the first error is the one thrown.
    if (const int closed = file.close(); error == 0)
        error = closed;
    if (error == 0 && ::rename(hidden.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        // In the unnamed case with naming failed, hidden is empty and the file vanishes once its
        // descriptor closes.
        removeHidden();
        fail(error);
    }
    return QFile::decodeName(target);
}

} // namespace ImageFile

#include "engine/writer/OwnFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "engine/catalogue/Format.h"
#include "engine/platform/FileDescriptor.h"
#include "engine/writer/AtomicFile.h"
#include "engine/writer/FileError.h"

namespace {

[[noreturn]] void fail(const QString &what, const QString &path, int error)
{
    throw FileError(what + path + QStringLiteral("：") + qt_error_string(error));
}

// Makes the first free name of "<path>.unreadable.<timestamp>", "-1", "-2"
// … after it with the action; that name, or the error that stopped it.
template <typename Make> std::pair<QString, int> makeAside(const QString &path, Make make)
{
    const QString first = path + QStringLiteral(".unreadable.") + timestamp();
    for (int n = 0; n < 1000; ++n) {
        const QString name = n == 0 ? first : first + u'-' + QString::number(n);
        const int error = make(QFile::encodeName(name));
        if (error != EEXIST)
            return {error == 0 ? name : QString(), error};
    }
    return {QString(), EEXIST};
}

// A new file of that name holding the bytes, owner-only; 0 or the error.
int copyTo(const QByteArray &name, const QByteArray &bytes)
{
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int error = 0;
    for (qint64 done = 0; error == 0 && done < bytes.size();) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n > 0)
            done += n;
    }
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0)
        ::unlink(name.constData());
    return error;
}

} // namespace

namespace OwnFile {

Contents read(const QString &path, qint64 limit, bool ownerOnly)
{
    const FileDescriptor fd(::open(QFile::encodeName(path).constData(),
                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return {errno == ENOENT ? Contents::Status::missing : Contents::Status::refused, {}};
    struct stat info
    {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return {Contents::Status::refused, {}};
    if (ownerOnly && (info.st_mode & 077) != 0)
        ::fchmod(fd.get(), info.st_mode & 0700); // a refusal leaves it as it was
    if (info.st_size > limit)
        return {Contents::Status::refused, {}};
    // Room for what the file holds now and one byte to see it grow; bounded
    // however it grows meanwhile.
    QByteArray bytes(info.st_size + 1, Qt::Uninitialized);
    qint64 done = 0;
    while (done <= limit) {
        if (done == bytes.size())
            bytes.resize(std::min<qint64>(bytes.size() * 2, limit + 1));
        const ssize_t n =
            ::read(fd.get(), bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {Contents::Status::refused, {}};
        if (n == 0)
            break;
        done += n;
    }
    if (done > limit)
        return {Contents::Status::refused, {}};
    bytes.truncate(done);
    return {Contents::Status::read, bytes};
}

void write(const QString &path, const QByteArray &bytes,
           std::optional<QFileDevice::Permissions> permissions)
{
    AtomicFile::write(path, bytes, permissions, AtomicFile::Links::replace);
}

std::optional<QString> remove(const QString &path)
{
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
        return std::nullopt;
    return QStringLiteral("无法删除 ") + path + QStringLiteral("：") + qt_error_string(errno);
}

QString keepAside(const QString &path)
{
    const QByteArray from = QFile::encodeName(path);
    // The link itself where a link is in the place, never its target.
    const auto [linked, linkError] = makeAside(path, [&](const QByteArray &name) {
        return ::linkat(AT_FDCWD, from.constData(), AT_FDCWD, name.constData(), 0) == 0 ? 0 : errno;
    });
    if (!linked.isEmpty())
        return linked;
    // Where no second name can be made, a copy of a regular file.
    const Contents contents = read(path, recordsLimit);
    if (contents.status != Contents::Status::read)
        fail(QStringLiteral("无法保留 "), path, linkError);
    const auto [copy, copyError] =
        makeAside(path, [&](const QByteArray &name) { return copyTo(name, contents.bytes); });
    if (copy.isEmpty())
        fail(QStringLiteral("无法保留 "), path, copyError);
    return copy;
}

QString moveAside(const QString &path)
{
    const QByteArray from = QFile::encodeName(path);
    const auto [moved, error] = makeAside(path, [&](const QByteArray &name) {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) ==
            0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
        // A file system without a rename that never replaces.
        if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, name.constData(), 0) != 0)
            return errno;
        return ::unlink(from.constData()) == 0 ? 0 : errno;
    });
    if (moved.isEmpty())
        fail(QStringLiteral("无法移开 "), path, error);
    return moved;
}

} // namespace OwnFile

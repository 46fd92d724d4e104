#include "engine/writer/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "engine/writer/FileError.h"
#include "engine/writer/FileOwner.h"

namespace {

constexpr qint64 blockSize = 4096;
// Bytes the test seam still lets the disk take; negative when unlimited.
std::atomic<qint64> freeSpaceLimit{-1};

[[noreturn]] void fail(const QString &path, int error)
{
    throw FileError(QStringLiteral("无法写入 ") + path + QStringLiteral("：") +
                    qt_error_string(error));
}

qint64 blocksFor(qint64 bytes)
{
    return (bytes + blockSize - 1) / blockSize;
}

// How many of the wanted bytes fit after the file's first `written` bytes.
qint64 room(qint64 written, qint64 wanted)
{
    const qint64 limit = freeSpaceLimit.load();
    if (limit < 0)
        return wanted;
    const qint64 slack = blocksFor(written) * blockSize - written;
    return std::min(wanted, slack + limit / blockSize * blockSize);
}

void charge(qint64 written, qint64 added)
{
    if (freeSpaceLimit.load() < 0)
        return;
    freeSpaceLimit -= (blocksFor(written + added) - blocksFor(written)) * blockSize;
}

// 0 when every byte reached the file, else the error number.
int writeAll(int fd, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 chunk = room(done, bytes.size() - done);
        if (chunk <= 0)
            return ENOSPC;
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(chunk));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        charge(done, n);
        done += n;
    }
    return 0;
}

mode_t modeOf(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR},  {QFileDevice::WriteOwner, S_IWUSR},
        {QFileDevice::ExeOwner, S_IXUSR},   {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},  {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH},
    };
    for (const auto &[permission, bit] : bits) {
        if (permissions.testFlag(permission))
            mode |= bit;
    }
    return mode;
}

// Writes the bytes to a new file beside the target, synced to the disk when
// asked; returns its path. A failure removes the file again and throws.
QString writeTemporary(const QString &target, const QByteArray &bytes, std::optional<mode_t> mode,
                       const std::optional<FileOwner> &owner, bool sync)
{
    QString temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = target + QStringLiteral(".tmp-") +
                    QString::number(QRandomGenerator::global()->generate(), 16);
        // With a mode to set, created without access for others until it is
        // set, before the first byte goes in; else as any new file.
        fd = ::open(QFile::encodeName(temporary).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode ? S_IRUSR | S_IWUSR : 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 100))
            fail(target, errno);
    }
    // The owner first: a change of owner may clear bits of the mode.
    if (owner)
        owner->giveTo(fd);
    if (mode)
        ::fchmod(fd, *mode); // a failure to set the permission is ignored
    int error = writeAll(fd, bytes);
    if (error == 0 && sync && ::fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0) {
        ::unlink(QFile::encodeName(temporary).constData());
        fail(target, error);
    }
    return temporary;
}

// The text of the link at the path; nothing when it is no longer a link.
std::optional<QByteArray> linkText(const QByteArray &path, qint64 size)
{
    QByteArray text(std::max<qint64>(size, 64), Qt::Uninitialized);
    for (;;) {
        const ssize_t n =
            ::readlink(path.constData(), text.data(), static_cast<size_t>(text.size()));
        if (n < 0)
            return std::nullopt;
        if (n < text.size()) {
            text.truncate(n);
            return text;
        }
        text.resize(text.size() * 2); // grown since it was measured
    }
}

// The folder as the kernel finds it, every link and ".." in it resolved. Of a
// missing folder the part that exists is resolved and the rest kept as
// written: a write there fails, and its error names that place.
QByteArray realFolder(const QByteArray &folder, const QString &path)
{
    if (char *real = ::realpath(folder.constData(), nullptr)) {
        QByteArray resolved(real);
        ::free(real);
        return resolved;
    }
    if (errno == ELOOP)
        fail(path, ELOOP);
    const qsizetype slash = folder.lastIndexOf('/');
    if (slash <= 0)
        return folder;
    return realFolder(folder.left(slash), path) + folder.mid(slash);
}

// The path with its folder resolved as the kernel resolves it; the name
// stays, as it may be a link itself.
QByteArray inRealFolder(const QByteArray &joined, const QString &path)
{
    const qsizetype slash = joined.lastIndexOf('/');
    const QByteArray name = joined.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..")
        return realFolder(joined, path); // a folder: no file is written there
    if (slash < 0)
        return realFolder(".", path) + '/' + name;
    QByteArray folder = realFolder(slash == 0 ? QByteArray("/") : joined.left(slash), path);
    if (!folder.endsWith('/'))
        folder += '/';
    return folder + name;
}

} // namespace

AtomicFile::AtomicFile(const QString &path, const QByteArray &bytes,
                       std::optional<QFileDevice::Permissions> permissions, Links links)
    : m_target(links == Links::follow ? finalTarget(path) : path)
{
    // A replacing file takes the mode (unless one is asked for), owner and
    // group of the file it replaces; a new one the platform default mode. A
    // link or special file replaced by name hands nothing on.
    struct stat existing
    {};
    const QByteArray target = QFile::encodeName(m_target);
    const bool replaces = links == Links::follow ? ::stat(target.constData(), &existing) == 0
                                                 : ::lstat(target.constData(), &existing) == 0 &&
                                                       S_ISREG(existing.st_mode);
    std::optional<mode_t> mode;
    if (permissions)
        mode = modeOf(*permissions);
    else if (replaces)
        mode = existing.st_mode & 07777;
    const std::optional<FileOwner> owner =
        replaces ? FileOwner{existing.st_uid, existing.st_gid}
                 : FileOwner::ofNewFileIn(QFileInfo(m_target).absolutePath());
    // Synced before the rename, so that after a crash the target holds the
    // old bytes or the new ones, never a file the disk never got.
    m_temporary = writeTemporary(m_target, bytes, mode, owner, true);
}

AtomicFile::~AtomicFile()
{
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
}

AtomicFile::AtomicFile(AtomicFile &&other) noexcept
    : m_target(std::move(other.m_target))
    , m_temporary(std::exchange(other.m_temporary, QString()))
{}

AtomicFile &AtomicFile::operator=(AtomicFile &&other) noexcept
{
    if (this != &other) {
        if (!m_temporary.isEmpty())
            ::unlink(QFile::encodeName(m_temporary).constData());
        m_target = std::move(other.m_target);
        m_temporary = std::exchange(other.m_temporary, QString());
    }
    return *this;
}

void AtomicFile::commit()
{
    if (m_temporary.isEmpty())
        return;
    if (::rename(QFile::encodeName(m_temporary).constData(),
                 QFile::encodeName(m_target).constData()) != 0) {
        const int error = errno;
        ::unlink(QFile::encodeName(m_temporary).constData());
        m_temporary.clear();
        fail(m_target, error);
    }
    m_temporary.clear();
}

void AtomicFile::write(const QString &path, const QByteArray &bytes,
                       std::optional<QFileDevice::Permissions> permissions, Links links)
{
    AtomicFile(path, bytes, permissions, links).commit();
}

bool AtomicFile::create(const QString &path, const QByteArray &bytes,
                        QFileDevice::Permissions permissions, const std::optional<FileOwner> &owner)
{
    // Not synced: the file it copies stays in place until a synced write
    // replaces it.
    const QString temporary = writeTemporary(path, bytes, modeOf(permissions), owner, false);
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(path);
    int error = 0;
    // A rename that never replaces; where the file system cannot do that, a
    // hard link, which never replaces either.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        error = errno;
        if (error == EINVAL || error == ENOSYS)
            error = ::link(from.constData(), to.constData()) == 0 ? 0 : errno;
        ::unlink(from.constData());
    }
    if (error == EEXIST)
        return false;
    if (error != 0)
        fail(path, error);
    return true;
}

QString AtomicFile::finalTarget(const QString &path)
{
    QByteArray current = QFile::encodeName(path);
    // As many links as the kernel follows in one path; more is a loop.
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat info
        {};
        if (::lstat(current.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return hops == 0 ? path : QFile::decodeName(current);
        const std::optional<QByteArray> text = linkText(current, info.st_size);
        if (!text)
            return QFile::decodeName(current);
        // A relative link starts from the folder that really holds it, not
        // from the path as written: ".." in it leaves that real folder.
        QByteArray joined = *text;
        if (!text->startsWith('/'))
            joined.prepend(current.left(current.lastIndexOf('/') + 1));
        current = inRealFolder(joined, path);
    }
    fail(path, ELOOP);
}

void AtomicFile::limitFreeSpaceForTesting(std::optional<qint64> bytes)
{
    freeSpaceLimit = bytes ? std::max<qint64>(*bytes, 0) : -1;
}

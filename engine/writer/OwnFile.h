#pragma once

#include <optional>

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// The application's own small files (the session, the custom addresses, the
// apply records, the running copy's socket record). Read only when they are
// regular files of a bounded size: a link is not followed and a FIFO cannot
// block, so nothing in their place can stop the window. Written whole in
// their own place, never through a link.
namespace OwnFile {

// The most a session or address file may hold.
inline constexpr qint64 smallLimit = 1024 * 1024;
// The most the records file may hold.
inline constexpr qint64 recordsLimit = 16 * 1024 * 1024;

struct Contents
{
    enum class Status
    {
        missing, // nothing at the path
        read,    // a regular file within the limit: its bytes
        refused, // a link, a special file, a larger file or one that cannot be read
    };
    Status status = Status::missing;
    QByteArray bytes;
};

// Reads the file when it is a regular file of at most `limit` bytes. With
// ownerOnly, a regular file that others may read or write is made owner-only
// on the way (through the opened file, so no link is followed). Never throws.
Contents read(const QString &path, qint64 limit, bool ownerOnly = false);

// Replaces whatever is at the path (a link included, which is not written
// through) by a file holding exactly the bytes, or leaves it as it was.
// Throws FileError.
void write(const QString &path, const QByteArray &bytes,
           std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// Removes the file; nothing there is no failure. The system's text of a
// failure, naming the path, or nothing.
std::optional<QString> remove(const QString &path);

// Keeps what is at the path under a second name,
// "<path>.unreadable.<timestamp>", before it is replaced; returns that name.
// The name is a second link to the same file where the file system allows
// one (nothing is copied, nothing can fill the disk), else a copy of a
// regular file. Throws FileError when neither can be made.
QString keepAside(const QString &path);

// Moves what is at the path to "<path>.unreadable.<timestamp>"; returns the
// new name. Throws FileError.
QString moveAside(const QString &path);

} // namespace OwnFile

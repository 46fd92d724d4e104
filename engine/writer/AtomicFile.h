#pragma once

#include <optional>

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include "engine/writer/FileOwner.h"

// A file written whole beside its target and put in place by one rename, so
// the target holds either all its old bytes or all the new ones. Every write
// is checked to the last byte, synced and closed before the rename: a full
// disk fails the write instead of leaving an empty or cut file.
//
// By default a target that is a symbolic link is written through: the file
// at the end of the link chain, as the kernel finds it, is replaced and the
// link stays. The application's own files replace the name itself instead:
// a link, or anything else that is not a regular file, in their place gives
// way to the new file and is never written through.
// The new file keeps the owner and group of the file it replaces where the
// process may change them (FileOwner).
class AtomicFile final
{
public:
    enum class Links
    {
        follow,  // the file at the end of the link chain is replaced
        replace, // the name itself is replaced, whatever it is
    };

    // Writes the bytes to a temporary file beside the target. With
    // permissions, the file has them from its first byte; without, it takes
    // those of the regular file it replaces, or the platform default for a
    // new file. Throws FileError; nothing is left behind then.
    AtomicFile(const QString &path, const QByteArray &bytes,
               std::optional<QFileDevice::Permissions> permissions = std::nullopt,
               Links links = Links::follow);
    // Removes the temporary file unless it was committed.
    ~AtomicFile();
    AtomicFile(AtomicFile &&other) noexcept;
    AtomicFile &operator=(AtomicFile &&other) noexcept;
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // The file that commit() replaces: the path with its link chain followed.
    const QString &target() const { return m_target; }
    // Renames the temporary file over the target; throws FileError.
    void commit();

    // Writes and commits in one step; throws FileError.
    static void write(const QString &path, const QByteArray &bytes,
                      std::optional<QFileDevice::Permissions> permissions = std::nullopt,
                      Links links = Links::follow);
    // Puts a new file at the path only when nothing is there: false when the
    // name is taken, in which case nothing is written. With an owner, the
    // file has it from its first byte where the process may give it. Throws
    // FileError on any other failure.
    static bool create(const QString &path, const QByteArray &bytes,
                       QFileDevice::Permissions permissions,
                       const std::optional<FileOwner> &owner = std::nullopt);
    // The path with every symbolic link of the chain followed to its end
    // (which need not exist) as the kernel follows it: a relative link from
    // the real folder that holds it. The path itself when it is no link.
    // Throws FileError for a chain that does not end (a loop).
    static QString finalTarget(const QString &path);

    // Test seam: from now on the disk holds only this many more bytes,
    // counted in whole 4 KiB blocks per file; a write beyond fails as on a
    // full disk. Nothing lifts the limit.
    static void limitFreeSpaceForTesting(std::optional<qint64> bytes);

private:
    QString m_target;
    QString m_temporary; // empty once committed or moved from
};

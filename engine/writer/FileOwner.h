#pragma once

#include <optional>

#include <sys/types.h>

#include <QString>

// The owner and group a written file is given. A tool file may belong to a
// group the user shares with others, and the process may run as root over a
// user's home (sudo -E): a rewritten file keeps the owner and group of the
// file it replaces, and a file or folder made where none was belongs, as
// root, to the owner of the folder it is made in, so that its user can still
// read it.
struct FileOwner final
{
    uid_t user = 0;
    gid_t group = 0;

    friend bool operator==(const FileOwner &, const FileOwner &) = default;

    // The owner and group of what is at the path, links followed; nothing
    // when nothing is there.
    static std::optional<FileOwner> of(const QString &path);
    // The owner a new file in the folder takes: the folder's when running as
    // root; nothing otherwise (the process's own, as the system gives it).
    static std::optional<FileOwner> ofNewFileIn(const QString &folder);
    // Makes the folder with every missing folder above it; as root each one
    // made takes the owner of the folder it is made in. False when the
    // folder cannot be made.
    static bool makeFolders(const QString &folder);

    // Gives the open file this owner and group where the process may: root
    // always, a user only its own files and only to a group of its own, in
    // which case the group alone is kept where it can be. A refusal is
    // ignored, as a failed permission change is.
    void giveTo(int fd) const;
};

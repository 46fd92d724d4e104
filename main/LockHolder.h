#pragma once

#include <optional>

#include <QString>

// The process that holds an exclusive lock on a file, as the system lists
// it, so that a launch that gives up can say what stands in its way.
struct LockHolder
{
    qint64 pid = 0;
    QString name; // the process's command name; empty when it cannot be read

    // The local process holding an flock on the open file; none when the
    // system names none (a lock taken on another machine sharing the home).
    static std::optional<LockHolder> of(int fd);
};

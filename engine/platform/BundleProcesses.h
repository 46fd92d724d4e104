#pragma once

#include <optional>

#include <QList>

#include "engine/platform/Platform.h"

// The running user's own instances of application bundles, from /proc. An
// instance is a process whose /proc entry the real user owns and which the
// kernel made by executing a bundle's own executable, as its Info.plist names
// it (Contents/MacOS/<CFBundleExecutable>): the executable itself, or, for a
// script, the interpreter its "#!" line names with the script as its first
// argument. A process that merely names a file inside a bundle (a `tail -f`
// on a log beside the executable, an editor on the script) is none, nor is
// another user's. A child running the same bundle as its parent belongs to
// the parent's instance.
namespace BundleProcesses {

QList<RunningApplication> scan();
// The process as an instance of its bundle; nothing when it is none.
std::optional<RunningApplication> instance(qint64 pid);

} // namespace BundleProcesses

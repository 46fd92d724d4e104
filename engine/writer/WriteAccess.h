#pragma once

#include <QString>

// Whether the running user may change a tool file. A file whose owner took
// its write permission away (chmod 444) is left alone even by root, whom
// the system lets write anything: users protect files from tools that way.
namespace WriteAccess {

// Throws FileError with the platform's permission error when a file exists
// at the path (links followed) and the running user may not write it; a
// missing file is no error.
void require(const QString &path);

} // namespace WriteAccess

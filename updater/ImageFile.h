#pragma once

#include <QByteArray>
#include <QString>

// The verified image's file in the Downloads (or temporary) folder. It
// appears whole or not at all: the bytes go into a file without a name
// (O_TMPFILE; a hidden temporary name where the file system has no such
// files), which gets its name only once every byte is written, so neither a
// full disk nor an ended process leaves part of an image behind. Blocking;
// any thread.
namespace ImageFile {

// Whether the folder (or, while it does not exist, the nearest folder above
// it) has room for that many bytes now. True when the system cannot tell.
bool fits(const QString &folder, qint64 bytes);

// Writes the bytes as `name` in the folder, made when missing, in place of
// any file of that name, and returns the file's path. Throws FileError with
// the system's text (a full disk names itself); nothing is left then.
QString write(const QString &folder, const QString &name, const QByteArray &bytes);

} // namespace ImageFile

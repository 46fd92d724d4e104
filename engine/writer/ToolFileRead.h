#pragma once

#include <QJsonObject>
#include <QString>

// How an apply reads a tool file it is about to change. Status detection
// reads a broken file as empty, but an apply that did so would write the
// file back holding only its own members and lose the user's: a file that
// is there and neither blank nor readable stops the apply before anything
// changes. A missing file (or a dangling link) reads as empty.
namespace ToolFileRead {

// The top-level object; the empty object for a missing or blank file.
// Throws FileError naming the file, with the line and column of a syntax
// fault, when the file cannot be read or is not a JSON object.
QJsonObject json(const QString &path);
// The text decoded as UTF-8; the empty text for a missing file. Throws
// FileError naming the file when it cannot be read or is not UTF-8.
QString text(const QString &path);

} // namespace ToolFileRead

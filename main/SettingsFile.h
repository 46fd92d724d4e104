#pragma once

#include <QString>

// The application's settings file (~/.config/<organisation>/<application>.conf),
// checked before Qt's settings read it: Qt reads it whole and blocking, so a
// FIFO, a link or a device in its place would stop the window for good.
namespace SettingsFile {

// The most the settings file may hold.
inline constexpr qint64 limit = 1024 * 1024;

// Where the application's settings live; the application's name and
// organisation must be set.
QString path();

// Whether the file is one Qt's settings may read: missing, or a regular file
// (not a link) of at most `limit` bytes.
bool readable(const QString &path);

// Moves anything else at the path to "<path>.unreadable.<timestamp>", so the
// settings start empty instead; reports what it could not move.
void setAsideUnreadable(const QString &path);

} // namespace SettingsFile

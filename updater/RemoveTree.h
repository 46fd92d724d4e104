#pragma once

#include <QString>

// Removes a file, a link or a folder tree, never following a link. A folder
// of this user's that cannot be emptied (images store folders read-only, and
// copies keep that) is given its owner's read, write and search bits and
// emptied again. Failures are ignored: what cannot go stays.
void removeTree(const QString &path);

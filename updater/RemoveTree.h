#pragma once

#include <QString>

// Removes a file, a link or a folder tree, never following a link and never
// going into another mount (a folder mounted inside, bind mounts included,
// stays with what is in it, and so do the folders above it). A folder of this user's that
// cannot be read or emptied (images store folders read-only, and copies keep
// that) is given its owner's read, write and search bits. Any depth is
// removed with a few descriptors: the walk holds only the folder it is in.
// Failures are ignored: what cannot go stays.
void removeTree(const QString &path);

#pragma once

#include <QString>

// Extracts an ISO 9660 image (with Rock Ridge) into an existing, empty folder
// of the running user's, as a read-only mount would show it and writing
// nothing outside it: no entry named with "..", none written through a link
// made earlier, no owner restored (everything belongs to the running user)
// and no set-id or sticky bit; folders get their owner's rwx and files their
// owner's rw (run bits kept), with group and other write taken away. Links
// keep their targets exactly as stored; records that share one extent come
// out as hard links. Only files, folders and links are accepted, and the
// entries, their depth and the bytes written are bounded.
//
// Throws FileError when the image cannot be opened, and Updater::UpdateError
// when it cannot be read, holds a refused entry or passes a bound; the folder
// may then hold part of the image.
void extractImage(const QString &image, const QString &folder);

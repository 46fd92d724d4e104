#pragma once

#include <QString>

// Gives every folder and file of the tree, its root included, its owner's
// write bit and takes the group's and others' away, whatever modes an image
// stored: what is installed can later be replaced and removed by its owner,
// and by nobody else. Links are left as they are and never followed. Throws
// FileError with the system's text when an entry cannot be read or changed.
void makeOwnerWritableTree(const QString &root);

#pragma once

#include <QString>

// Puts the staged bundle in the application's place with two renames, for
// file systems that cannot exchange two folders: the old bundle moves to
// ".qorvex-toolbox-replaced.app" beside it, the staged one takes its place,
// and the old one is removed. When the second rename fails the old bundle
// goes back; when that fails too it stays at the replaced name, and a later
// call puts it back before anything else, so the only copy of the
// application is never removed. Throws FileError with the system's text.
void replaceByRenames(const QString &application, const QString &staged);

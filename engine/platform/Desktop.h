#pragma once

#include <QString>

// The two calls that talk to the desktop session; main thread only.

// Opens an address with its default handler; an invalid address is ignored.
void openURL(const QString &address);

// Shows the file selected in the file manager, or at least its folder.
void revealFile(const QString &path);

// Replaces the clipboard's contents with the text.
void copyText(const QString &text);

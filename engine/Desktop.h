#pragma once

#include <QString>

// The two calls that talk to the desktop session; main thread only.

// Opens an address with its default handler; an invalid address is ignored.
void openURL(const QString &address);

// Replaces the clipboard's contents with the text.
void copyText(const QString &text);

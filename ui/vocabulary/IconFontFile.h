#pragma once

// The icon font's package installs the same face as TTF, WOFF and WOFF2, and
// fontconfig may hand Qt the WOFF2, which Qt decompresses on every start
// (13 ms against 0.1 ms for the TTF). Hiding the web formats of that one
// package from this process leaves Qt the TTF.
namespace IconFontFile {

// Call before the QApplication exists: Qt reads the font list once.
void preferTrueType();

} // namespace IconFontFile

#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// Terminal scripts on disk: each a new file, mode 0700 whatever the umask,
// named "qorvex-install-" + 8 characters of a UUID + ".command", in a folder
// only this user can enter. Its path holds no space or other character that
// a terminal which splits its command line again (sakura, terminology) would
// break up.
namespace ScriptFile {

// The folder's name below its base: the user's runtime folder, else the
// temporary folder, else /tmp.
QString folderName();

// Writes the text to a new script file; its path, or nothing when no private
// folder or no file could be made.
std::optional<QString> create(const QByteArray &text);

} // namespace ScriptFile

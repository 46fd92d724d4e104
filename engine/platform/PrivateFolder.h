#pragma once

#include <optional>

#include <QString>

// Folders only this user can enter: nobody else can have made, replaced or
// listened in them.
namespace PrivateFolder {

// A folder of this user's, reached without a link, that nobody else may enter.
bool is(const QString &path);

// The user's runtime folder ($XDG_RUNTIME_DIR) when it is such a folder.
std::optional<QString> runtime();

} // namespace PrivateFolder

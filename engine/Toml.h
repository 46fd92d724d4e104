#pragma once

#include <QString>

// Pieces of the TOML text the writer generates.
namespace Toml {

// The text as a TOML basic string: in double quotes, with quotes, backslashes
// and control characters escaped.
QString string(const QString &text);
// Whether the text can stand in a comment: no control character but tab, and
// nothing that ends the line.
bool canHoldInComment(const QString &text);

} // namespace Toml

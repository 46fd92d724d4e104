#pragma once

#include <QString>

// Pieces of the TOML text the writer generates.
namespace Toml {

// The text as a TOML basic string: in double quotes, with quotes, backslashes
// and control characters escaped.
QString string(const QString &text);
// The text a basic string's body stands for (what lies between its quotes),
// its escapes resolved; an unknown escape is kept as written.
QString unescaped(const QString &body);
// Whether the text can stand in a comment: no control character but tab, and
// nothing that ends the line.
bool canHoldInComment(const QString &text);

} // namespace Toml

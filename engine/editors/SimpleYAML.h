#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// Reads and edits indentation-based YAML text line by line: a top-level
// scalar, and one child block under a top-level key. Every line the editor
// does not own stays as it is.
namespace SimpleYAML {

// The lines of the child block "  child:" under the top-level key "parent:"
// replaced by the given lines, or the lines inserted after the parent's last
// non-blank line, or parent and lines appended. The caller indents the lines.
QString setChild(const QString &text, const QString &parent, const QString &child,
                 const QStringList &lines);
// The first top-level line of the key replaced by "key: value", or appended.
QString setScalar(const QString &text, const QString &key, const QString &value);
// The lines of the child block, blank lines included; empty when absent.
QStringList child(const QString &text, const QString &parent, const QString &child);
// The unquoted value of the first line, at any indentation, that sets the key.
std::optional<QString> value(const QStringList &lines, const QString &key);

// Whether the value, written as a plain scalar after "key: " or as a mapping
// key, reads back as itself and keeps the line one line.
bool canHoldPlain(const QString &value);
// The value as a double-quoted scalar, with YAML's escapes.
QString doubleQuoted(const QString &value);

} // namespace SimpleYAML

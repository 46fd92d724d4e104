#pragma once

#include <optional>
#include <utility>

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// How the YAML line editors read one line: its indentation, the key it sets,
// its value without a trailing comment. Shared by SimpleYAML and DshYAML so
// that finding a setting and writing it agree on what a line says.
namespace YamlLine {

using Pairs = QList<std::pair<QString, QString>>;

// The number of spaces before the line's first other character.
qsizetype indentOf(QStringView line);
// Whether the line holds nothing but blanks, or a comment.
bool isBlankOrComment(QStringView line);
// Whether the line, past its indentation, starts a block sequence entry.
bool isSequenceEntry(QStringView line);
// Whether the line, past its indentation, starts a mapping entry: a plain or
// quoted key, then ":" and the end of the line or a blank.
bool isMappingEntry(QStringView line);
// Where the value starts when the line sets the key at exactly that
// indentation ("key:" then the end of the line, a blank or a comment);
// nothing otherwise.
std::optional<qsizetype> keyAt(QStringView line, qsizetype indent, QStringView key);
// As keyAt, and also for "key:" glued to a value ("key:x"): a YAML reader
// takes that line as one plain word, where an editor that writes the key
// must replace it rather than add a second line of the key. A line that is
// a mapping entry of its own ("key:x: 1" sets the key "key:x") is not the
// key's.
std::optional<qsizetype> keyLineAt(QStringView line, qsizetype indent, QStringView key);
// The value text after a key's ":", trimmed, without a trailing comment; a
// "#" inside quotes or not preceded by a blank is part of the value.
QString valueOf(QStringView rest);
// The trailing comment after a key's ":" ("# ..."), or the empty text.
QString commentOf(QStringView rest);
// Whether the value means an empty mapping when written after a key: nothing,
// a null word or "{}".
bool isEmptyValue(QStringView value);
// The "key: value" pairs of a one-line flow mapping such as "{a: 1, b: x}",
// when every key is a plain word, given once, and every value a plain scalar
// without flow indicators; nothing for anything else.
std::optional<Pairs> flowPairs(QStringView value);
// The lines without a root "{}" or "[]" (open and close given) at the first
// column: an empty file written as an empty collection. A comment after it
// stays as its line.
void dropEmptyRoot(QStringList &lines, QChar open, QChar close);
// The indentation of the first line of [begin, end) that is neither blank nor
// a comment, or the fallback when there is none.
qsizetype childIndent(const QStringList &lines, qsizetype begin, qsizetype end, qsizetype fallback);
// Removes the lines after the key line at `at` (indented by `indent`) that
// continue its value: the following lines indented deeper and the entries of
// a sequence written at the key's own indentation, up to the first other line
// before `end`; blank lines and comments among them stay. Returns how many
// lines went.
qsizetype dropContinuation(QStringList &lines, qsizetype at, qsizetype end, qsizetype indent);

} // namespace YamlLine

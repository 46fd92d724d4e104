#pragma once

#include <QMap>
#include <QString>

// Reads and edits dotenv text ("KEY=value" lines) line by line, keeping
// comments, blank lines, unknown keys and their order.
namespace EnvFile {

// Every key and its value; a later line of a key wins.
QMap<QString, QString> parse(const QString &text);
// The text with every line of each given key replaced by "KEY=value", and the
// keys not found appended in ascending order, after a line feed whatever
// break ends the last line.
QString set(const QString &text, const QMap<QString, QString> &values);
// Whether "KEY=value" holds the value as it is: dotenv has no escapes, so a
// value with a quote, a backslash, a control character or blanks or quotes at
// its ends cannot be written.
bool canHold(const QString &value);

} // namespace EnvFile

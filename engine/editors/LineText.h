#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The text vocabulary shared by the line editors of configuration files.
// A carriage return is never blank and never a line break here, so a line of
// a CRLF file keeps its "\r".
namespace LineText {

// Horizontal white space: tab and the Unicode space separators.
bool isBlank(QChar c);
// Any character that ends a line in a dotenv file: LF, VT, FF, CR, NEL, LS, PS.
bool isLineBreak(QChar c);
// Blank characters removed from both ends.
QString trim(QStringView text);
// Every double and single quote removed from both ends, in any mix.
QString unquote(QStringView text);
// The text split at "\n", with the empty lines at its end dropped; an empty
// text has no lines.
QStringList lines(const QString &text);
// The lines without the empty ones at the end, joined with "\n" and ended
// with exactly one "\n".
QString joined(const QStringList &lines);
// The text before the first character that is not a space.
QString leadingSpaces(QStringView line);

} // namespace LineText

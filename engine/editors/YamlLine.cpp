/*
 * Helpers that read single lines of YAML text without parsing the whole document: a line's
 * indentation, whether it is blank, a sequence entry or a mapping entry, where a given key's value
 * starts, and that value apart from its trailing comment. On top of these, it reads simple
 * one-line flow mappings and edits QStringList lines in place by dropping an empty root collection
 * or the lines that continue a key's value. A trailing "\r" is stripped before a line is judged,
 * so CRLF and LF files read alike.
 */
#include "engine/editors/YamlLine.h"

#include <algorithm>

#include <QRegularExpression>

#include "engine/editors/LineText.h"

namespace {

// A line of a CRLF file keeps its "\r"; it is no part of the value.
QStringView withoutCarriageReturn(QStringView text)
{
    return text.endsWith(u'\r') ? text.chopped(1) : text;
}

// Where the trailing comment of a trimmed value starts, or its size: a "#"
// at the start or after a blank, outside a quoted scalar at its start.
qsizetype commentStart(QStringView value)
{
    // A quoted scalar at the start is skipped first, so a "#" inside it is not a comment: for "\"a
    // # b\" # c" the closing quote is at 6, the scan starts at 7 and returns 8.
    qsizetype from = 0;
    if (value.startsWith(u'"')) {
        qsizetype i = 1;
        while (i < value.size() && value[i] != u'"')
            i += value[i] == u'\\' ? 2 : 1;
        // One past the closing quote; an unclosed quote leaves from at or past the end, so no
        // comment is found and the whole size comes back.
        from = i + 1;
    } else if (value.startsWith(u'\'')) {
        qsizetype i = 1;
        while (i < value.size()) {
            // In a single-quoted scalar a doubled quote ("it''s") is an escaped quote, not the
            // closing one.
            if (value[i] == u'\'' && i + 1 < value.size() && value[i + 1] == u'\'')
                i += 2;
            else if (value[i] == u'\'')
                break;
            else
                ++i;
        }
        from = i + 1;
    }
    for (qsizetype i = from; i < value.size(); ++i) {
        // i == 0 covers a value that is nothing but a comment.
        if (value[i] == u'#' && (i == 0 || value[i - 1] == u' ' || value[i - 1] == u'\t'))
            return i;
    }
    return value.size();
}

bool isPlainWord(QStringView key)
{
    // The first character may not be "." or "-", so the key cannot read as a number sign or a
    // sequence dash.
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]*$"));
    return word.match(key.toString()).hasMatch();
}

// A value that reads back as the same text in a flow and in a block mapping.
bool isPlainFlowValue(QStringView value)
{
    static const QRegularExpression plain(
        QStringLiteral(R"re(^[A-Za-z0-9_./~+][^{}\[\],"'#&*!|>%@`\\]*$)re"));
    // A ": " inside the value or a trailing ":" would make it read as a nested mapping, so such
    // values are not plain.
    return plain.match(value.toString()).hasMatch() && !value.contains(u": ") &&
           !value.endsWith(u':');
}

} // namespace

namespace YamlLine {

qsizetype indentOf(QStringView line)
{
    qsizetype n = 0;
    // Only spaces count; a tab stops the count.
    while (n < line.size() && line[n] == u' ')
        ++n;
    return n;
}

bool isBlankOrComment(QStringView line)
{
    const QString t = LineText::trim(withoutCarriageReturn(line));
    return t.isEmpty() || t.startsWith(u'#');
}

bool isSequenceEntry(QStringView line)
{
    const QStringView rest = withoutCarriageReturn(line).sliced(indentOf(line));
    return rest.startsWith(u'-') && (rest.size() == 1 || rest[1] == u' ' || rest[1] == u'\t');
}

bool isMappingEntry(QStringView line)
{
    const QStringView rest = withoutCarriageReturn(line).sliced(indentOf(line));
    // A line starting with one of these YAML indicators is a comment, a flow collection, an
    // anchor, a tag or a block scalar, never a plain key.
    static const QString indicators = QStringLiteral("#{[?&*!|>%@`,]}");
    if (rest.isEmpty() || indicators.contains(rest[0]) || isSequenceEntry(line))
        return false;
    qsizetype from = 0;
    if (rest[0] == u'"' || rest[0] == u'\'') {
        // The scan for ":" starts past the closing quote; with no closing quote indexOf gives -1,
        // so from is 0 and the line is no mapping entry.
        from = rest.indexOf(rest[0], 1) + 1;
        if (from == 0)
            return false;
    }
    for (qsizetype i = from; i < rest.size(); ++i) {
        // A "#" after a blank starts a comment before any ":" was found, so "a # b: c" is no
        // mapping entry.
        if (rest[i] == u'#' && (rest[i - 1] == u' ' || rest[i - 1] == u'\t'))
            return false;
        if (rest[i] == u':' &&
            (i + 1 == rest.size() || rest[i + 1] == u' ' || rest[i + 1] == u'\t'))
            return true;
    }
    return false;
}

std::optional<qsizetype> keyAt(QStringView line, qsizetype indent, QStringView key)
{
    if (indentOf(line) != indent)
        return std::nullopt;
    const QStringView rest = line.sliced(indent);
    // The key as written: plain, or in double or single quotes.
    qsizetype size = 0;
    // A plain prefix alone is not enough: key "a" on "ab: 1" gives size 1, and the check below
    // fails because rest[1] is "b", not ":".
    if (rest.startsWith(key))
        size = key.size();
    else if (rest.size() > key.size() + 1 && (rest[0] == u'"' || rest[0] == u'\'') &&
             rest.sliced(1).startsWith(key) && rest[key.size() + 1] == rest[0])
        size = key.size() + 2;
    // The ":" must follow the key at once; "a :" is not the key "a".
    if (size == 0 || rest.size() <= size || rest[size] != u':')
        return std::nullopt;
    const qsizetype value = indent + size + 1;
    const QStringView after = withoutCarriageReturn(line.sliced(value));
    // "a:b" has a glued value, which keyLineAt handles instead.
    if (!after.isEmpty() && after[0] != u' ' && after[0] != u'\t')
        return std::nullopt;
    return value;
}

std::optional<qsizetype> keyLineAt(QStringView line, qsizetype indent, QStringView key)
{
    if (const auto value = keyAt(line, indent, key))
        return value;
    // Here "key:x" is accepted unless the line is a mapping entry of its own, as "key:x: 1" is.
    if (indentOf(line) != indent || isMappingEntry(line))
        return std::nullopt;
    const QStringView rest = line.sliced(indent);
    if (!rest.startsWith(key) || rest.size() <= key.size() || rest[key.size()] != u':')
        return std::nullopt;
    return indent + key.size() + 1;
}

QString valueOf(QStringView rest)
{
    const QString t = LineText::trim(withoutCarriageReturn(rest));
    // The second trim drops the blanks between the value and its comment.
    return LineText::trim(QStringView(t).first(commentStart(t)));
}

QString commentOf(QStringView rest)
{
    const QString t = LineText::trim(withoutCarriageReturn(rest));
    return t.sliced(commentStart(t));
}

bool isEmptyValue(QStringView value)
{
    // The empty alternative matches the empty value, so "key:" alone counts as an empty mapping.
    static const QRegularExpression empty(
        QStringLiteral(R"re(^(|~|null|Null|NULL|\{[ \t]*\})$)re"));
    return empty.match(value.toString()).hasMatch();
}

std::optional<Pairs> flowPairs(QStringView value)
{
    if (!value.startsWith(u'{') || !value.endsWith(u'}') || value.size() < 2)
        return std::nullopt;
    const QStringView inner = value.sliced(1, value.size() - 2);
    Pairs pairs;
    const QList<QStringView> pieces = inner.split(u',');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString piece = LineText::trim(pieces[i]);
        // "{}" and one trailing comma after a pair are allowed.
        if (piece.isEmpty() && (pieces.size() == 1 || (i == pieces.size() - 1 && i > 0)))
            continue;
        // No ": " (as in "a:1") or an empty key fails the whole mapping.
        const qsizetype colon = piece.indexOf(QStringLiteral(": "));
        if (colon <= 0)
            return std::nullopt;
        const QString key = piece.first(colon);
        const QString item = LineText::trim(QStringView(piece).sliced(colon + 1));
        // A duplicate key, as in "{a: 1, a: 2}", fails rather than keeping either value.
        const bool repeated = std::any_of(pairs.cbegin(), pairs.cend(),
                                          [&](const auto &pair) { return pair.first == key; });
        if (!isPlainWord(key) || !isPlainFlowValue(item) || repeated)
            return std::nullopt;
        pairs.append({key, item});
    }
    return pairs;
}

void dropEmptyRoot(QStringList &lines, QChar open, QChar close)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        // Only a line at the first column can be a root collection.
        if (!line.startsWith(open))
            continue;
        const QString value = valueOf(line);
        if (value.size() < 2 || value.back() != close ||
            !LineText::trim(value.sliced(1).chopped(1)).isEmpty())
            continue;
        const QString comment = commentOf(line);
        // i-- makes the loop look again at the line that moved into position i.
        if (comment.isEmpty())
            lines.removeAt(i--);
        else
            lines[i] = comment;
    }
}

qsizetype childIndent(const QStringList &lines, qsizetype begin, qsizetype end, qsizetype fallback)
{
    for (qsizetype i = begin; i < end; ++i) {
        if (!isBlankOrComment(lines[i]))
            return indentOf(lines[i]);
    }
    return fallback;
}

qsizetype dropContinuation(QStringList &lines, qsizetype at, qsizetype end, qsizetype indent)
{
    qsizetype removed = 0;
    qsizetype i = at + 1;
    // Each removal moves the lines after it up by one, so the bound shrinks by the lines removed;
    // a caller's own end index must shrink by the returned count too.
    while (i < end - removed) {
        if (isBlankOrComment(lines[i])) {
            ++i;
        } else if (indentOf(lines[i]) > indent ||
                   (indentOf(lines[i]) == indent && isSequenceEntry(lines[i]))) {
            lines.removeAt(i);
            ++removed;
        } else {
            break;
        }
    }
    return removed;
}

} // namespace YamlLine

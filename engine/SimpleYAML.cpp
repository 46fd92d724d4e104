/*
 * Line-based edits of simple YAML: top-level keys and their children indented by two spaces.
 * topRange finds a top-level key's block and childRange finds a child's block inside it. setChild
 * and setScalar rewrite those lines, while child and value read them back. canHoldPlain decides
 * whether a value can be written unquoted; otherwise doubleQuoted writes it with escapes.
 */
#include "engine/SimpleYAML.h"

#include <algorithm>

#include "engine/LineText.h"

namespace {

// A half-open range of line indexes: begin is included, end is not.
struct Range
{
    qsizetype begin = 0;
    qsizetype end = 0;
};

// The top-level key's block: its line (the key and ":" at the first column),
// then every line up to the next one that is neither empty, indented nor a
// comment.
std::optional<Range> topRange(const QStringList &lines, const QString &key)
{
    const QString head = key + u':';
    for (qsizetype start = 0; start < lines.size(); ++start) {
        // Only the first line starting with the key and ":" is used, so "model" does not match
        // "models:".
        if (!lines[start].startsWith(head))
            continue;
        qsizetype end = start + 1;
        while (end < lines.size()) {
            const QString &line = lines[end];
            if (!line.isEmpty() && line[0] != u' ' && line[0] != u'\t' && line[0] != u'#')
                break;
            ++end;
        }
        return Range{start, end};
    }
    return std::nullopt;
}

// The child's block inside the parent's: the line "  child:" (exactly two
// spaces) and the lines after it up to the first non-blank line that is not
// indented by at least three spaces.
std::optional<Range> childRange(const QStringList &lines, Range parent, const QString &child)
{
    const QString head = QStringLiteral("  ") + child + u':';
    for (qsizetype i = parent.begin; i < parent.end; ++i) {
        if (!lines[i].startsWith(head))
            continue;
        qsizetype end = i + 1;
        // A child's block also takes in any blank lines that follow it.
        while (end < parent.end && (LineText::trim(lines[end]).isEmpty() ||
                                    lines[end].startsWith(QStringLiteral("   "))))
            ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

bool isIndicator(QChar c)
{
    static const QString indicators = QStringLiteral("-?:,[]{}#&*!|>'\"%@`");
    return indicators.contains(c);
}

} // namespace

namespace SimpleYAML {

QString setChild(const QString &text, const QString &parent, const QString &child,
                 const QStringList &lines)
{
    QStringList all = LineText::lines(text);
    const auto parentRange = topRange(all, parent);
    if (!parentRange) {
        // A missing parent is appended together with the given lines, which are expected to be
        // indented already.
        all.append(parent + u':');
        all.append(lines);
        return LineText::joined(all);
    }
    // A parent written with an inline value ("{}", a scalar) becomes a plain key.
    if (LineText::trim(all[parentRange->begin]) != parent + u':')
        all[parentRange->begin] = parent + u':';

    if (const auto found = childRange(all, *parentRange, child)) {
        // The old block, including its trailing blank lines, is replaced by the new lines at the
        // same position.
        all.remove(found->begin, found->end - found->begin);
        for (qsizetype i = 0; i < lines.size(); ++i)
            all.insert(found->begin + i, lines[i]);
        return LineText::joined(all);
    }

    // A new child goes after the parent's last non-blank line, so the blank lines after it stay at
    // the end. If the block has only blank lines, it goes right after the parent line.
    qsizetype at = parentRange->begin + 1;
    for (qsizetype i = parentRange->end - 1; i > parentRange->begin; --i) {
        if (!LineText::trim(all[i]).isEmpty()) {
            at = i + 1;
            break;
        }
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        all.insert(at + i, lines[i]);
    return LineText::joined(all);
}

QString setScalar(const QString &text, const QString &key, const QString &value)
{
    QStringList all = LineText::lines(text);
    const QString head = key + u':';
    const QString line = head + u' ' + value;
    // Only a line at the first column matches, and only that one line is replaced; indented lines
    // below it stay.
    const auto found =
        std::find_if(all.begin(), all.end(), [&](const QString &l) { return l.startsWith(head); });
    if (found != all.end())
        *found = line;
    else
        all.append(line);
    return LineText::joined(all);
}

QStringList child(const QString &text, const QString &parent, const QString &child)
{
    const QStringList all = text.split(u'\n');
    const auto parentRange = topRange(all, parent);
    if (!parentRange)
        return {};
    const auto found = childRange(all, *parentRange, child);
    if (!found)
        return {};
    return all.mid(found->begin, found->end - found->begin);
}

std::optional<QString> value(const QStringList &lines, const QString &key)
{
    const QString head = key + u':';
    for (const QString &line : lines) {
        const QString t = LineText::trim(line);
        if (!t.startsWith(head))
            continue;
        const QString result =
            LineText::unquote(LineText::trim(QStringView(t).sliced(head.size())));
        // Lines are matched after trimming, so any indentation counts. A key with an empty value,
        // such as a parent "key:", is treated as absent.
        if (result.isEmpty())
            return std::nullopt;
        return result;
    }
    return std::nullopt;
}

bool canHoldPlain(const QString &value)
{
    // Rejects values whose plain form would read back differently. Examples: "-x" starts with an
    // indicator, "a: b" contains a key separator, and "x #y" would start a comment.
    if (value.isEmpty() || isIndicator(value[0]) || value.endsWith(u':') || value.endsWith(u'\'') ||
        value.contains(QStringLiteral(": ")) || value.contains(QStringLiteral(" #")))
        return false;
    for (const QChar c : value) {
        if (c == u'"' || c == u'\\' || c.category() == QChar::Other_Control ||
            LineText::isLineBreak(c))
            return false;
    }
    // Leading or trailing whitespace would be lost in a plain scalar.
    return LineText::trim(value) == value;
}

QString doubleQuoted(const QString &value)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'"':
            quoted += QStringLiteral("\\\"");
            break;
        case u'\\':
            quoted += QStringLiteral("\\\\");
            break;
        case u'\n':
            quoted += QStringLiteral("\\n");
            break;
        case u'\r':
            quoted += QStringLiteral("\\r");
            break;
        case u'\t':
            quoted += QStringLiteral("\\t");
            break;
        case 0x85:
            quoted += QStringLiteral("\\N");
            break;
        case 0x2028:
            quoted += QStringLiteral("\\L");
            break;
        case 0x2029:
            quoted += QStringLiteral("\\P");
            break;
        default:
            // Any other control character becomes \x followed by two hex digits, so U+0007 is
            // written as "\x07".
            if (c.category() == QChar::Other_Control)
                quoted += QStringLiteral("\\x%1").arg(uint(c.unicode()), 2, 16, QChar(u'0'));
            else
                quoted += c;
        }
    }
    return quoted + u'"';
}

} // namespace SimpleYAML

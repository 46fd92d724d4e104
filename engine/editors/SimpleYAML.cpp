#include "engine/editors/SimpleYAML.h"

#include <algorithm>

#include <QRegularExpression>

#include "engine/editors/LineText.h"
#include "engine/editors/YamlLine.h"

namespace {

struct Range
{
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype value = 0; // where the value starts on the key's line
};

bool isBlankLine(QStringView line)
{
    return LineText::trim(line.endsWith(u'\r') ? line.chopped(1) : line).isEmpty();
}

// How a key's line is found: YamlLine::keyAt when reading, keyLineAt when
// the line is to be replaced.
using KeyLine = std::optional<qsizetype> (*)(QStringView, qsizetype, QStringView);

// The top-level key's block: its line (the key and ":" at the first column),
// then every line up to the next one that is neither blank, indented nor a
// comment.
std::optional<Range> topRange(const QStringList &lines, const QString &key,
                              KeyLine keyLine = YamlLine::keyAt)
{
    for (qsizetype start = 0; start < lines.size(); ++start) {
        const auto value = keyLine(lines[start], 0, key);
        if (!value)
            continue;
        qsizetype end = start + 1;
        while (end < lines.size()) {
            const QString &line = lines[end];
            // A sequence may stand at the key's own column ("key:" then "- a").
            if (!YamlLine::isBlankOrComment(line) && !line.startsWith(u' ') &&
                !line.startsWith(u'\t') && !YamlLine::isSequenceEntry(line))
                break;
            ++end;
        }
        return Range{start, end, *value};
    }
    return std::nullopt;
}

// The indentation of the parent's children: that of its first child line, two
// spaces when it has none or that line is not indented by spaces.
qsizetype childIndent(const QStringList &lines, Range parent)
{
    const qsizetype indent = YamlLine::childIndent(lines, parent.begin + 1, parent.end, 2);
    return indent > 0 ? indent : 2;
}

// The child's block inside the parent's: the child's key line at the
// children's indentation, and the lines after it up to the first line that
// is neither blank, a comment nor indented deeper, without the blank lines and
// comments at its end.
std::optional<Range> childRange(const QStringList &lines, Range parent, const QString &child,
                                KeyLine keyLine = YamlLine::keyAt)
{
    const qsizetype indent = childIndent(lines, parent);
    for (qsizetype i = parent.begin + 1; i < parent.end; ++i) {
        const auto value = keyLine(lines[i], indent, child);
        if (!value)
            continue;
        // A comment, even at the first column, does not end the block, nor
        // does a list written at the key's own column.
        qsizetype end = i + 1;
        while (
            end < parent.end &&
            (YamlLine::isBlankOrComment(lines[end]) || YamlLine::indentOf(lines[end]) > indent ||
             (YamlLine::indentOf(lines[end]) == indent && YamlLine::isSequenceEntry(lines[end]))))
            ++end;
        // Blank lines and comments that end the block stay where they are.
        while (end > i + 1 && YamlLine::isBlankOrComment(lines[end - 1]))
            --end;
        return Range{i, end, *value};
    }
    return std::nullopt;
}

// The lines of the text, without a root "{}" that stands for an empty file.
QStringList editableLines(const QString &text)
{
    QStringList lines = LineText::lines(text);
    YamlLine::dropEmptyRoot(lines, u'{', u'}');
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// The given lines, written for children at two spaces, moved to the indentation
// the file uses.
QStringList reindented(const QStringList &lines, qsizetype indent)
{
    if (indent == 2)
        return lines;
    QStringList moved;
    for (const QString &line : lines) {
        if (indent > 2)
            moved.append(QString(indent - 2, u' ') + line);
        else
            moved.append(line.sliced(std::min<qsizetype>(2 - indent, YamlLine::indentOf(line))));
    }
    return moved;
}

bool isIndicator(QChar c)
{
    static const QString indicators = QStringLiteral("-?:,[]{}#&*!|>'\"%@`");
    return indicators.contains(c);
}

// Plain words that a YAML reader turns into a null, a boolean or a number
// instead of the text.
bool resolvesToOtherType(const QString &value)
{
    static const QRegularExpression other(QStringLiteral(
        R"re(^(~|null|Null|NULL|true|True|TRUE|false|False|FALSE|[-+]?[0-9]+|0o[0-7]+|0x[0-9a-fA-F]+|)re"
        R"re([-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?|[-+]?\.(inf|Inf|INF)|\.(nan|NaN|NAN))$)re"));
    return other.match(value).hasMatch();
}

// YAML's printable characters: no non-characters U+FFFE and U+FFFF, no
// surrogate without its pair.
bool isPrintable(const QString &value, qsizetype i)
{
    const QChar c = value[i];
    if (c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
        return false;
    if (c.isHighSurrogate())
        return i + 1 < value.size() && value[i + 1].isLowSurrogate();
    return !c.isLowSurrogate();
}

} // namespace

namespace SimpleYAML {

QString setChild(const QString &text, const QString &parent, const QString &child,
                 const QStringList &lines)
{
    QStringList all = editableLines(text);
    auto parentRange = topRange(all, parent, YamlLine::keyLineAt);
    if (!parentRange) {
        all.append(parent + u':');
        all.append(lines);
        return LineText::joined(all);
    }
    const QStringView rest = QStringView(all[parentRange->begin]).sliced(parentRange->value);
    const bool holdsOther = [&] {
        for (qsizetype i = parentRange->begin + 1; i < parentRange->end; ++i) {
            if (!YamlLine::isBlankOrComment(all[i]))
                return !YamlLine::isMappingEntry(all[i]);
        }
        return false;
    }();
    // A value on the key's line ("{}", a scalar), a list or a value on the
    // next lines, where a mapping belongs, gives way to the mapping; a
    // comment stays.
    const bool inlineValue = !YamlLine::valueOf(rest).isEmpty();
    if (inlineValue) {
        const QString comment = YamlLine::commentOf(rest);
        all[parentRange->begin] = parent + u':' + (comment.isEmpty() ? QString() : u' ' + comment);
    }
    if (inlineValue || holdsOther) {
        parentRange->end -=
            YamlLine::dropContinuation(all, parentRange->begin, parentRange->end, 0);
    }
    const QStringList block = reindented(lines, childIndent(all, *parentRange));

    if (const auto found = childRange(all, *parentRange, child, YamlLine::keyLineAt)) {
        all.remove(found->begin, found->end - found->begin);
        for (qsizetype i = 0; i < block.size(); ++i)
            all.insert(found->begin + i, block[i]);
        return LineText::joined(all);
    }

    qsizetype at = parentRange->begin + 1;
    for (qsizetype i = parentRange->end - 1; i > parentRange->begin; --i) {
        if (!isBlankLine(all[i])) {
            at = i + 1;
            break;
        }
    }
    for (qsizetype i = 0; i < block.size(); ++i)
        all.insert(at + i, block[i]);
    return LineText::joined(all);
}

QString setScalar(const QString &text, const QString &key, const QString &value)
{
    QStringList all = editableLines(text);
    const QString line = key + QStringLiteral(": ") + value;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (YamlLine::keyLineAt(all[i], 0, key)) {
            all[i] = line;
            YamlLine::dropContinuation(all, i, all.size(), 0);
            return LineText::joined(all);
        }
    }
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
    for (const QString &line : lines) {
        const auto rest = YamlLine::keyAt(line, YamlLine::indentOf(line), key);
        if (!rest)
            continue;
        const QString result =
            LineText::unquote(YamlLine::valueOf(QStringView(line).sliced(*rest)));
        if (result.isEmpty())
            return std::nullopt;
        return result;
    }
    return std::nullopt;
}

bool canHoldPlain(const QString &value)
{
    if (value.isEmpty() || isIndicator(value[0]) || value.endsWith(u':') || value.endsWith(u'\'') ||
        value.contains(QStringLiteral(": ")) || value.contains(QStringLiteral(" #")) ||
        resolvesToOtherType(value))
        return false;
    // U+180E was a space separator in older Unicode; readers still trim it.
    if (value.startsWith(QChar(0x180E)) || value.endsWith(QChar(0x180E)))
        return false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'"' || c == u'\\' || c.category() == QChar::Other_Control ||
            LineText::isLineBreak(c) || !isPrintable(value, i))
            return false;
        if (c.isHighSurrogate())
            ++i;
    }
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
            if (c.category() == QChar::Other_Control)
                quoted += QStringLiteral("\\x%1").arg(uint(c.unicode()), 2, 16, QChar(u'0'));
            else if (c.isNonCharacter())
                quoted += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QChar(u'0'));
            else
                quoted += c;
        }
    }
    return quoted + u'"';
}

} // namespace SimpleYAML

#include "engine/editors/DshYAML.h"

#include "engine/editors/LineText.h"
#include "engine/editors/YamlLine.h"

namespace {

// "- " at the first column, or a lone "-" (a tab or a CRLF end after it too).
bool opensItem(const QString &line)
{
    return line.startsWith(u'-') && YamlLine::isSequenceEntry(line);
}

bool isBlankLine(const QString &line)
{
    return LineText::trim(line).isEmpty();
}

void dropTrailingBlankLines(QStringList &lines)
{
    while (!lines.isEmpty() && isBlankLine(lines.constLast()))
        lines.removeLast();
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

QString withComment(const QString &line, const QString &comment)
{
    return comment.isEmpty() ? line : line + u' ' + comment;
}

// The item's lines as YAML sees their indentation: the "-" that opens the
// item counts as one more space before its first key.
QStringList asIndented(const DshYAML::Item &item)
{
    QStringList lines = item;
    if (!lines.isEmpty() && lines[0].startsWith(u'-'))
        lines[0].replace(0, 1, u' ');
    return lines;
}

DshYAML::Item asItem(QStringList lines, const DshYAML::Item &original)
{
    if (!lines.isEmpty() && !original.isEmpty() && original[0].startsWith(u'-'))
        lines[0].replace(0, 1, u'-');
    return lines;
}

// The first line of [begin, end) that sets the key at the given indentation,
// and where its value starts.
std::optional<std::pair<qsizetype, qsizetype>> findKey(const QStringList &lines, qsizetype begin,
                                                       qsizetype end, qsizetype indent,
                                                       const QString &key)
{
    for (qsizetype i = begin; i < end; ++i) {
        if (const auto rest = YamlLine::keyAt(lines[i], indent, key))
            return std::pair{i, *rest};
    }
    return std::nullopt;
}

// The end of the block of the key line at `at`: the first line after it that
// is neither blank, a comment nor indented deeper than the key.
qsizetype blockEnd(const QStringList &lines, qsizetype at, qsizetype indent)
{
    qsizetype end = at + 1;
    while (end < lines.size() &&
           (YamlLine::isBlankOrComment(lines[end]) || YamlLine::indentOf(lines[end]) > indent))
        ++end;
    return end;
}

// The first line of [begin, end) that is neither blank nor a comment, or end.
qsizetype firstContent(const QStringList &lines, qsizetype begin, qsizetype end)
{
    for (qsizetype i = begin; i < end; ++i) {
        if (!YamlLine::isBlankOrComment(lines[i]))
            return i;
    }
    return end;
}

// A mapping that the editors own one setting of, written under a key line:
// as a block of lines, or inline, which is rewritten as a block.
struct Mapping
{
    qsizetype line = 0;      // the key line
    qsizetype children = 0;  // the indentation of the mapping's lines
    qsizetype end = 0;       // the end of the block
    YamlLine::Pairs inlined; // the pairs written inline after the key
    bool isInline = false;
};

// The mapping under the key line at `at`, or nothing when the value is
// something the line editors cannot change safely (a scalar, a sequence, a
// flow mapping that is more than plain pairs).
std::optional<Mapping> mappingAt(const QStringList &lines, qsizetype at, qsizetype valueStart,
                                 qsizetype indent)
{
    Mapping mapping{at, indent + 2, blockEnd(lines, at, indent), {}, false};
    // A sequence at the key's own column ("refs:" then "- a") is no mapping.
    if (mapping.end < lines.size() && YamlLine::indentOf(lines[mapping.end]) == indent &&
        YamlLine::isSequenceEntry(lines[mapping.end]))
        return std::nullopt;
    const QString value = YamlLine::valueOf(QStringView(lines[at]).sliced(valueStart));
    if (!YamlLine::isEmptyValue(value)) {
        // An inline mapping with lines after it spans lines, or is no YAML.
        const auto pairs = YamlLine::flowPairs(value);
        if (!pairs || firstContent(lines, at + 1, mapping.end) < mapping.end)
            return std::nullopt;
        mapping.inlined = *pairs;
        mapping.isInline = true;
        return mapping;
    }
    const qsizetype first = firstContent(lines, at + 1, mapping.end);
    if (first < mapping.end) {
        if (!value.isEmpty() || !YamlLine::isMappingEntry(lines[first]))
            return std::nullopt;
        mapping.children = YamlLine::indentOf(lines[first]);
    }
    return mapping;
}

// The mapping with the key set to the value: replaced where the key is, else
// added as its first line; an inline mapping becomes a block.
void setIn(QStringList &lines, const Mapping &mapping, qsizetype valueStart, const QString &key,
           const QString &value)
{
    const QString indent(mapping.children, u' ');
    const QStringView rest = QStringView(lines[mapping.line]).sliced(valueStart);
    const QString head = lines[mapping.line].first(valueStart);
    const QString setting = indent + key + QStringLiteral(": ") + value;

    if (mapping.isInline) {
        QStringList block;
        bool written = false;
        for (const auto &[name, text] : mapping.inlined) {
            if (name == key && !written) {
                block.append(setting);
                written = true;
            } else {
                block.append(indent + name + QStringLiteral(": ") + text);
            }
        }
        if (!written)
            block.prepend(setting);
        lines[mapping.line] = withComment(head, YamlLine::commentOf(rest));
        for (qsizetype i = 0; i < block.size(); ++i)
            lines.insert(mapping.line + 1 + i, block[i]);
        return;
    }
    // "key: null", "key: ~" and "key: {}" hold an empty mapping.
    if (!YamlLine::valueOf(rest).isEmpty())
        lines[mapping.line] = withComment(head, YamlLine::commentOf(rest));
    if (const auto found = findKey(lines, mapping.line + 1, mapping.end, mapping.children, key)) {
        lines[found->first] = setting;
        YamlLine::dropContinuation(lines, found->first, mapping.end, mapping.children);
        return;
    }
    lines.insert(mapping.line + 1, setting);
}

// The key's value in the mapping, trimmed and unquoted, or nothing.
std::optional<QString> valueIn(const QStringList &lines, const Mapping &mapping, const QString &key)
{
    if (mapping.isInline) {
        for (const auto &[name, text] : mapping.inlined) {
            if (name == key)
                return LineText::unquote(text);
        }
        return std::nullopt;
    }
    const auto found = findKey(lines, mapping.line + 1, mapping.end, mapping.children, key);
    if (!found)
        return std::nullopt;
    return LineText::unquote(
        YamlLine::valueOf(QStringView(lines[found->first]).sliced(found->second)));
}

// The lines of a credentials file, a root "{}" read as an empty file.
QStringList credentialLines(const QString &text)
{
    QStringList lines = text.split(u'\n');
    YamlLine::dropEmptyRoot(lines, u'{', u'}');
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// The "refs:" mapping of a credentials file: the first top-level "refs:".
std::optional<std::pair<qsizetype, qsizetype>> refsLine(const QStringList &lines)
{
    return findKey(lines, 0, lines.size(), 0, QStringLiteral("refs"));
}

// The items' keys are indented like the first of them; two spaces when the
// item has nothing but its "-".
qsizetype itemIndent(const QStringList &indented)
{
    return YamlLine::childIndent(indented, 0, indented.size(), 2);
}

const DshYAML::Item *firstItem(const QList<DshYAML::Item> &items, const QString &id)
{
    for (const DshYAML::Item &item : items) {
        if (DshYAML::itemID(item) == id)
            return &item;
    }
    return nullptr;
}

} // namespace

namespace DshYAML {

Blocks blocks(const QString &text)
{
    Blocks result;
    for (const QString &line : text.split(u'\n')) {
        if (opensItem(line))
            result.items.append(Item{line});
        else if (!result.items.isEmpty())
            result.items.last().append(line);
        else
            result.head.append(line);
    }
    // The empty list of a fresh file, "[]", stands for no items.
    YamlLine::dropEmptyRoot(result.head, u'[', u']');
    dropTrailingBlankLines(result.head);
    return result;
}

QString join(const QStringList &head, const QList<Item> &items)
{
    QStringList lines = head;
    for (Item item : items) {
        dropTrailingBlankLines(item);
        lines.append(item);
    }
    return LineText::joined(lines);
}

std::optional<QString> itemID(const Item &item)
{
    const QStringList lines = asIndented(item);
    const qsizetype indent = itemIndent(lines);
    const auto found = findKey(lines, 0, lines.size(), indent, QStringLiteral("id"));
    if (!found)
        return std::nullopt;
    // An id that goes on over the next lines is not the one on its line.
    const qsizetype next = firstContent(lines, found->first + 1, lines.size());
    if (next < lines.size() && YamlLine::indentOf(lines[next]) > indent)
        return std::nullopt;
    return LineText::unquote(
        YamlLine::valueOf(QStringView(lines[found->first]).sliced(found->second)));
}

std::optional<Item> setConfig(const Item &item, const QString &key, const QString &value)
{
    QStringList lines = asIndented(item);
    const qsizetype indent = itemIndent(lines);
    const QString config = QStringLiteral("config");
    const auto found = findKey(lines, 0, lines.size(), indent, config);
    if (!found) {
        // After the item's last line, before the blank lines that end it.
        qsizetype at = lines.size();
        while (at > 1 && LineText::trim(lines[at - 1]).isEmpty())
            --at;
        lines.insert(at, QString(indent, u' ') + config + u':');
        lines.insert(at + 1, QString(indent + 2, u' ') + key + QStringLiteral(": ") + value);
        return asItem(lines, item);
    }
    const auto mapping = mappingAt(lines, found->first, found->second, indent);
    if (!mapping)
        return std::nullopt;
    setIn(lines, *mapping, found->second, key, value);
    return asItem(lines, item);
}

std::optional<QString> configValue(const Item &item, const QString &key)
{
    const QStringList lines = asIndented(item);
    const qsizetype indent = itemIndent(lines);
    const auto found = findKey(lines, 0, lines.size(), indent, QStringLiteral("config"));
    if (!found)
        return std::nullopt;
    const auto mapping = mappingAt(lines, found->first, found->second, indent);
    if (!mapping)
        return std::nullopt;
    return valueIn(lines, *mapping, key);
}

std::optional<QString> patchWithBase(const QString &text, const QString &base)
{
    Blocks parts = blocks(text);
    const QString address = base + u'/';

    // Only the first item with the id is edited; nothing when its config
    // cannot be edited line by line.
    const auto edit = [&](const QString &id, const QString &key,
                          const QString &value) -> std::optional<bool> {
        for (Item &item : parts.items) {
            if (itemID(item) != id)
                continue;
            const auto edited = setConfig(item, key, value);
            if (!edited)
                return std::nullopt;
            item = *edited;
            return true;
        }
        return false;
    };

    const auto loader = edit(entryID, QStringLiteral("baseURL"), address);
    if (!loader)
        return std::nullopt;
    if (!*loader) {
        parts.items.append(Item{
            QStringLiteral("- id: ") + entryID,
            QStringLiteral("  name: ") + quoted(entryName),
            QStringLiteral("  config:"),
            QStringLiteral("    baseURL: ") + address,
        });
    }
    const auto account = edit(accountID, QStringLiteral("completion"), QStringLiteral("api-key"));
    if (!account)
        return std::nullopt;
    if (!*account) {
        parts.items.append(Item{
            QStringLiteral("- id: ") + accountID,
            QStringLiteral("  name: ") + quoted(accountName),
            QStringLiteral("  config:"),
            QStringLiteral("    version: 1"),
            QStringLiteral("    step: done"),
            QStringLiteral("    usage: detailed"),
            QStringLiteral("    purpose: null"),
            QStringLiteral("    process: standard"),
            QStringLiteral("    completion: api-key"),
        });
    }
    return join(parts.head, parts.items);
}

std::optional<QString> baseURL(const QString &text)
{
    const Blocks parts = blocks(text);
    const Item *entry = firstItem(parts.items, entryID);
    if (!entry)
        return std::nullopt;
    return configValue(*entry, QStringLiteral("baseURL"));
}

std::optional<QString> credentialsWithKey(const QString &text, const QString &key)
{
    QStringList lines = credentialLines(text);
    if (lines.isEmpty())
        lines.append(QStringLiteral("version: 1"));

    const auto refs = refsLine(lines);
    if (!refs) {
        lines.append(QStringLiteral("refs:"));
        lines.append(QStringLiteral("  ") + keyRef + QStringLiteral(": ") + key);
        return LineText::joined(lines);
    }
    const auto mapping = mappingAt(lines, refs->first, refs->second, 0);
    if (!mapping)
        return std::nullopt;
    setIn(lines, *mapping, refs->second, keyRef, key);
    return LineText::joined(lines);
}

std::optional<QString> credentialKey(const QString &text)
{
    const QStringList lines = text.split(u'\n');
    const auto refs = refsLine(lines);
    if (!refs)
        return std::nullopt;
    const auto mapping = mappingAt(lines, refs->first, refs->second, 0);
    if (!mapping)
        return std::nullopt;
    auto key = valueIn(lines, *mapping, keyRef);
    if (!key || key->isEmpty())
        return std::nullopt;
    return key;
}

} // namespace DshYAML

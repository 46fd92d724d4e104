/*
 * Edits dsh YAML as lines instead of parsing it. blocks splits a file into its head lines and its
 * list items, each starting at a "- " or bare "-" line, and join writes them back. patchWithBase
 * finds items by itemID and changes them with setConfig, appending a full item when its id is
 * missing; baseURL reads the value back. credentialsWithKey and credentialKey write and read the
 * keyRef line under the top-level "refs:" key.
 */
#include "engine/DshYAML.h"

#include <algorithm>

#include <QRegularExpression>

#include "engine/LineText.h"

namespace {

bool opensItem(const QString &line)
{
    // "-x" does not start an item; only "- …" or a lone "-" does.
    return line.startsWith(QStringLiteral("- ")) || line == u'-';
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

// The key must be indented by at least one whitespace character, so a top-level key never matches.
// The key is escaped so it matches literally. Example: key "baseURL" matches "    baseURL: x" but
// not "baseURLs: x".
QRegularExpression settingPattern(const QString &key, const QString &tail = {})
{
    return QRegularExpression(QStringLiteral("^\\s+") + QRegularExpression::escape(key) +
                                  QStringLiteral(":") + tail,
                              QRegularExpression::UseUnicodePropertiesOption);
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// The rest of the first line that matches, trimmed and unquoted.
std::optional<QString> restAfterMatch(const QStringList &lines, const QRegularExpression &pattern)
{
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (match.hasMatch())
            return LineText::unquote(LineText::trim(QStringView(line).sliced(match.capturedEnd())));
    }
    return std::nullopt;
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

// Lines before the first item form the head, and every later line belongs to the last item opened.
// Trailing blank lines are dropped from the head here; items keep theirs until join.
Blocks blocks(const QString &text)
{
    Blocks result;
    for (const QString &line : text.split(u'\n')) {
        if (opensItem(line))
            result.items.append(Item{line});
        else if (!result.items.isEmpty())
            result.items.last().append(line);
        else if (LineText::trim(line) != u"[]") // the empty list of a fresh file
            result.head.append(line);
    }
    dropTrailingBlankLines(result.head);
    return result;
}

QString join(const QStringList &head, const QList<Item> &items)
{
    QStringList lines = head;
    // Each item is copied, so trimming it leaves the caller's list unchanged. Because every item
    // loses its trailing blank lines, the output has no blank lines between items.
    for (Item item : items) {
        dropTrailingBlankLines(item);
        lines.append(item);
    }
    return LineText::joined(lines);
}

// The first line that starts with "id:" wins, either after the "- " of the opening line or as any
// trimmed line. Example: "- id: \"x\"" gives x.
std::optional<QString> itemID(const Item &item)
{
    const QString idKey = QStringLiteral("id:");
    for (const QString &line : item) {
        const QString text =
            line.startsWith(QStringLiteral("- ")) ? line.mid(2) : LineText::trim(line);
        if (text.startsWith(idKey))
            return LineText::unquote(LineText::trim(QStringView(text).sliced(idKey.size())));
    }
    return std::nullopt;
}

// Three cases, in order: replace the first indented line for the key anywhere in the item, keeping
// its indentation; insert under an existing "config:" line, two spaces deeper; or append a new "
// config:" block.
Item setConfig(Item item, const QString &key, const QString &value)
{
    const QString setting = key + QStringLiteral(": ") + value;
    const QRegularExpression keyLine = settingPattern(key);
    for (QString &line : item) {
        if (keyLine.match(line).hasMatch()) {
            line = LineText::leadingSpaces(line) + setting;
            return item;
        }
    }
    // An empty inline mapping ("config: {}") becomes a plain "config:" with
    // the setting under it; a second "config:" key would break the item.
    static const QRegularExpression configLine(
        QStringLiteral("^\\s+(config:)\\s*(\\{\\s*\\}\\s*)?$"),
        QRegularExpression::UseUnicodePropertiesOption);
    for (qsizetype i = 0; i < item.size(); ++i) {
        const QRegularExpressionMatch match = configLine.match(item[i]);
        if (match.hasMatch()) {
            // Group 2 is captured only for the "{}" form. Cutting after "config:" turns "  config:
            // {}" into "  config:", with "    key: value" inserted below it.
            if (match.hasCaptured(2))
                item[i].truncate(match.capturedEnd(1));
            item.insert(i + 1, LineText::leadingSpaces(item[i]) + QStringLiteral("  ") + setting);
            return item;
        }
    }
    // Assumes the item's fields are indented by two spaces, as in the items patchWithBase appends.
    item.append(QStringLiteral("  config:"));
    item.append(QStringLiteral("    ") + setting);
    return item;
}

std::optional<QString> configValue(const Item &item, const QString &key)
{
    return restAfterMatch(item, settingPattern(key, QStringLiteral("\\s*")));
}

QString patchWithBase(const QString &text, const QString &base)
{
    Blocks parts = blocks(text);
    // The base is written with a trailing slash: b becomes b/.
    const QString address = base + u'/';

    // Changes only the first item with the id and reports whether one was found.
    const auto edit = [&](const QString &id, const QString &key, const QString &value) {
        for (Item &item : parts.items) {
            if (itemID(item) == id) {
                item = setConfig(item, key, value);
                return true;
            }
        }
        return false;
    };

    // The entry item is appended before the account item when both are missing.
    if (!edit(entryID, QStringLiteral("baseURL"), address)) {
        parts.items.append(Item{
            QStringLiteral("- id: ") + entryID,
            QStringLiteral("  name: ") + quoted(entryName),
            QStringLiteral("  config:"),
            QStringLiteral("    baseURL: ") + address,
        });
    }
    if (!edit(accountID, QStringLiteral("completion"), QStringLiteral("api-key"))) {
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
    // Only the first entry item is read, even when later items share its id.
    const Item *entry = firstItem(parts.items, entryID);
    if (!entry)
        return std::nullopt;
    return configValue(*entry, QStringLiteral("baseURL"));
}

QString credentialsWithKey(const QString &text, const QString &key)
{
    // Empty text starts a new file with "version: 1".
    QStringList lines =
        text.isEmpty() ? QStringList{QStringLiteral("version: 1")} : text.split(u'\n');
    // Only lines that are exactly empty are dropped; a line of spaces stays.
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();

    const QString keyLine = QStringLiteral("  ") + keyRef + QStringLiteral(": ") + key;
    // Only a "refs" key at the first column counts.
    static const QRegularExpression refsLine(QStringLiteral("^refs:"));
    const auto refs = std::find_if(lines.begin(), lines.end(), [](const QString &line) {
        return refsLine.match(line).hasMatch();
    });
    if (refs == lines.end()) {
        lines.append(QStringLiteral("refs:"));
        lines.append(keyLine);
        return LineText::joined(lines);
    }
    const qsizetype at = refs - lines.begin();
    // A "refs:" line with an inline value such as "{}" becomes a plain "refs:", so the key line
    // can go under it.
    if (LineText::trim(lines[at]) != u"refs:")
        lines[at] = QStringLiteral("refs:");

    const QRegularExpression existing = settingPattern(keyRef);
    // The refs block runs over empty lines and lines that start with a space, and ends at the
    // first line at the first column.
    for (qsizetype i = at + 1;
         i < lines.size() && (lines[i].isEmpty() || lines[i].startsWith(u' ')); ++i) {
        if (existing.match(lines[i]).hasMatch()) {
            lines[i] = LineText::leadingSpaces(lines[i]) + keyRef + QStringLiteral(": ") + key;
            return LineText::joined(lines);
        }
    }
    // When the key is not in the block, it becomes the block's first line.
    lines.insert(at + 1, keyLine);
    return LineText::joined(lines);
}

std::optional<QString> credentialKey(const QString &text)
{
    const auto key =
        restAfterMatch(text.split(u'\n'), settingPattern(keyRef, QStringLiteral("\\s*")));
    // An empty value counts the same as no key.
    if (!key || key->isEmpty())
        return std::nullopt;
    return key;
}

} // namespace DshYAML

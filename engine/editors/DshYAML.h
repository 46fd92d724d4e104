#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

// Reads and edits the two YAML files of DeepSeek Harness line by line: the
// credentials file with its "refs:" secrets, and the desktop profile's patch
// file, a top-level list of loader items. Lines the editor does not own stay.
namespace DshYAML {

inline const QString entryID = QStringLiteral("llm-deepseek");
inline const QString entryName = QStringLiteral("@deepseek-ai/dsh-llm-deepseek-api-key");
inline const QString accountID = QStringLiteral("ui-settings-account");
inline const QString accountName = QStringLiteral("@deepseek-ai/dsh-client-ui-settings-account");
inline const QString keyRef = QStringLiteral("DEEPSEEK_API_KEY");

// One list entry of the patch file: its "- " line and the lines up to the next.
using Item = QStringList;

struct Blocks
{
    QStringList head; // the lines before the first item
    QList<Item> items;
};

Blocks blocks(const QString &text);
QString join(const QStringList &head, const QList<Item> &items);
// The unquoted value of the item's "id:", or nothing.
std::optional<QString> itemID(const Item &item);
// The item with its config setting "key: value" replaced or added; an empty
// or null "config:" becomes a block, an inline one of plain pairs is written
// out as a block. Nothing when "config:" holds anything else (a scalar, a
// sequence, a richer inline mapping): the item cannot be edited line by line.
std::optional<Item> setConfig(const Item &item, const QString &key, const QString &value);
// The config setting's value as setConfig finds it, trimmed and unquoted.
std::optional<QString> configValue(const Item &item, const QString &key);

// The patch with the DeepSeek loader at base + "/" and the account loader
// completing with the API key, adding either item when it is missing; nothing
// when an item's "config:" cannot be edited line by line.
std::optional<QString> patchWithBase(const QString &text, const QString &base);
// The DeepSeek loader's "baseURL" as written, or nothing.
std::optional<QString> baseURL(const QString &text);
// The credentials with DEEPSEEK_API_KEY set under "refs:"; nothing when
// "refs:" holds something that cannot be edited line by line.
std::optional<QString> credentialsWithKey(const QString &text, const QString &key);
// DEEPSEEK_API_KEY under "refs:", found as credentialsWithKey finds it.
std::optional<QString> credentialKey(const QString &text);

} // namespace DshYAML

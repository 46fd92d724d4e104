/*
 * Tests line-based editing of two YAML texts. The first is a patch list of items with ids, where
 * patchWithBase makes the llm-deepseek item point at a base address and gives the
 * ui-settings-account item its fixed settings. The second is a credentials text whose refs mapping
 * gets the DEEPSEEK_API_KEY line. The item helpers are checked on their own: setConfig edits one
 * setting under config, itemID and configValue read items back, and baseURL and credentialKey read
 * results. Every case compares the whole output text, so kept lines, their order and their
 * indentation are checked too.
 */
#include "engine/DshYAML.h"

#include <utility>

#include <QList>

#include <gtest/gtest.h>

namespace {

const QString base = QStringLiteral("https://relay.example");

// The block appended when no loader item exists; the given base gains a trailing slash in baseURL.
const QString loaderBlock = QStringLiteral("- id: llm-deepseek\n"
                                           "  name: \"@deepseek-ai/dsh-llm-deepseek-api-key\"\n"
                                           "  config:\n"
                                           "    baseURL: https://relay.example/\n");
// The block appended when no account item exists, holding every fixed account setting, not just
// completion.
const QString accountBlock =
    QStringLiteral("- id: ui-settings-account\n"
                   "  name: \"@deepseek-ai/dsh-client-ui-settings-account\"\n"
                   "  config:\n"
                   "    version: 1\n"
                   "    step: done\n"
                   "    usage: detailed\n"
                   "    purpose: null\n"
                   "    process: standard\n"
                   "    completion: api-key\n");

// A patch that already holds both items: only their two settings change, the
// head, the other items and the later duplicate stay, blank lines between
// items go; a second pass changes nothing.
TEST(DshYAMLPatch, EditsExistingItemsInPlace)
{
    // Holds a comment head, blank lines between items, a quoted account id, a nested list under
    // the loader's config and a second llm-deepseek item.
    const QString before = QStringLiteral("# my patch\n"
                                          "\n"
                                          "- id: ui-chat\n"
                                          "  config:\n"
                                          "    transcriptView: standard\n"
                                          "\n"
                                          "- id: \"ui-settings-account\"\n"
                                          "  config:\n"
                                          "    version: 1\n"
                                          "    step: done\n"
                                          "    completion: oauth\n"
                                          "- id: llm-deepseek\n"
                                          "  config:\n"
                                          "    baseURL: https://api.other.example/anthropic\n"
                                          "    nested:\n"
                                          "      - keep\n"
                                          "- id: llm-deepseek\n"
                                          "  config:\n"
                                          "    baseURL: https://second.example\n");
    // Apart from the dropped blank lines, only completion and the first loader's baseURL differ
    // from before.
    const QString after = QStringLiteral("# my patch\n"
                                         "- id: ui-chat\n"
                                         "  config:\n"
                                         "    transcriptView: standard\n"
                                         "- id: \"ui-settings-account\"\n"
                                         "  config:\n"
                                         "    version: 1\n"
                                         "    step: done\n"
                                         "    completion: api-key\n"
                                         "- id: llm-deepseek\n"
                                         "  config:\n"
                                         "    baseURL: https://relay.example/\n"
                                         "    nested:\n"
                                         "      - keep\n"
                                         "- id: llm-deepseek\n"
                                         "  config:\n"
                                         "    baseURL: https://second.example\n");
    EXPECT_EQ(DshYAML::patchWithBase(before, base), after);
    // Patching the result again must give the same text, so repeated runs add nothing.
    EXPECT_EQ(DshYAML::patchWithBase(after, base), after);
    // baseURL reads the first llm-deepseek item, not the later duplicate.
    EXPECT_EQ(DshYAML::baseURL(after), QStringLiteral("https://relay.example/"));
}

// Missing items are appended, the loader before the account; a fresh file's
// "[]" goes.
TEST(DshYAMLPatch, AppendsMissingItems)
{
    // The last case shows that an existing account item gets only the completion setting, with its
    // inline "{}" config replaced by a block, while the missing loader is appended after it.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("# only a comment\n"),
         QStringLiteral("# only a comment\n") + loaderBlock + accountBlock},
        {QStringLiteral("[]\n"), loaderBlock + accountBlock},
        {QString(), loaderBlock + accountBlock},
        {QStringLiteral("- id: ui-settings-account\n  config: {}\n"),
         QStringLiteral("- id: ui-settings-account\n  config:\n    completion: api-key\n") +
             loaderBlock},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(DshYAML::patchWithBase(text, base), expected) << qPrintable(text);
}

// A setting is replaced keeping its indentation, inserted first under
// "config:", or added with a new "config:".
TEST(DshYAMLItems, SetConfigAndIds)
{
    using Item = DshYAML::Item;
    // The three-space "config:" and five-space child set the indentation; the new key goes in
    // first at that child indentation.
    const Item withConfig{QStringLiteral("-  id: x"), QStringLiteral("   config:"),
                          QStringLiteral("     other: 1")};
    EXPECT_EQ(DshYAML::setConfig(withConfig, QStringLiteral("k"), QStringLiteral("v")),
              (Item{QStringLiteral("-  id: x"), QStringLiteral("   config:"),
                    QStringLiteral("     k: v"), QStringLiteral("     other: 1")}));
    // The old value and its trailing comment go; the six-space indentation stays.
    EXPECT_EQ(DshYAML::setConfig({QStringLiteral("- id: x"), QStringLiteral("  config:"),
                                  QStringLiteral("      k: old  # c")},
                                 QStringLiteral("k"), QStringLiteral("v")),
              (Item{QStringLiteral("- id: x"), QStringLiteral("  config:"),
                    QStringLiteral("      k: v")}));
    // A setting outside "config:" is not the one the tool reads.
    EXPECT_EQ(DshYAML::setConfig({QStringLiteral("- id: x"), QStringLiteral("  k: top")},
                                 QStringLiteral("k"), QStringLiteral("v")),
              (Item{QStringLiteral("- id: x"), QStringLiteral("  k: top"),
                    QStringLiteral("  config:"), QStringLiteral("    k: v")}));
    // With no config present, one is added two spaces deep, with the key four spaces deep.
    EXPECT_EQ(
        DshYAML::setConfig({QStringLiteral("- id: x")}, QStringLiteral("k"), QStringLiteral("v")),
        (Item{QStringLiteral("- id: x"), QStringLiteral("  config:"), QStringLiteral("    k: v")}));

    EXPECT_EQ(DshYAML::itemID({QStringLiteral("- id: 'llm-deepseek'")}),
              QStringLiteral("llm-deepseek"));
    // The id may sit on the line after a bare dash.
    EXPECT_EQ(DshYAML::itemID({QStringLiteral("-"), QStringLiteral("  id: y")}),
              QStringLiteral("y"));
    // An empty id gives an empty string, while an item with no id line gives nullopt.
    EXPECT_EQ(DshYAML::itemID({QStringLiteral("- id:")}), QString());
    EXPECT_EQ(DshYAML::itemID({QStringLiteral("- name: n")}), std::nullopt);
    // An empty setting reads as an empty string, not nullopt.
    EXPECT_EQ(DshYAML::configValue({QStringLiteral("- id: x"), QStringLiteral("  config:"),
                                    QStringLiteral("    k:")},
                                   QStringLiteral("k")),
              QString());
    // No llm-deepseek item means no base address.
    EXPECT_EQ(DshYAML::baseURL(QStringLiteral("- id: other\n  config:\n    baseURL: x\n")),
              std::nullopt);
}

// The key line is replaced under "refs:", inserted first in it, or added with
// a new "refs:"; every other line stays.
TEST(DshYAMLCredentials, Cases)
{
    const QString key = QStringLiteral("qx-new");
    // The cases cover several rules: trailing blank lines are dropped before a new refs block; an
    // old quoted value is replaced; a new key goes first in refs, ahead of blank lines that stay;
    // an inline "{}" is turned into a block; and an empty refs is filled while a later key of the
    // same name under another mapping stays.
    const QList<std::pair<const char *, const char *>> cases{
        {"", "version: 1\nrefs:\n  DEEPSEEK_API_KEY: qx-new\n"},
        {"version: 1\n\n\n", "version: 1\nrefs:\n  DEEPSEEK_API_KEY: qx-new\n"},
        {"refs:\n  OTHER: o\n  DEEPSEEK_API_KEY: \"old\"\nz: 1\n",
         "refs:\n  OTHER: o\n  DEEPSEEK_API_KEY: qx-new\nz: 1\n"},
        {"refs:\n  OTHER: o\n\nz: 1\n", "refs:\n  DEEPSEEK_API_KEY: qx-new\n  OTHER: o\n\nz: 1\n"},
        {"refs: {}\nz: 1\n", "refs:\n  DEEPSEEK_API_KEY: qx-new\nz: 1\n"},
        // A key line outside "refs:" is not the credential reference.
        {"other:\n  DEEPSEEK_API_KEY: x\nrefs:\nz:\n  DEEPSEEK_API_KEY: y\n",
         "other:\n  DEEPSEEK_API_KEY: x\nrefs:\n  DEEPSEEK_API_KEY: qx-new\nz:\n"
         "  DEEPSEEK_API_KEY: y\n"},
    };
    for (const auto &[text, expected] : cases) {
        EXPECT_EQ(DshYAML::credentialsWithKey(QString::fromUtf8(text), key),
                  QString::fromUtf8(expected))
            << text;
    }
    // Quotes around the key are stripped.
    EXPECT_EQ(DshYAML::credentialKey(QStringLiteral("refs:\n  DEEPSEEK_API_KEY: 'qx-q'\n")),
              QStringLiteral("qx-q"));
    // Unlike configValue, an empty key reads as nullopt, and a key that is not under refs is not
    // read.
    EXPECT_EQ(DshYAML::credentialKey(QStringLiteral("refs:\n  DEEPSEEK_API_KEY:\n")), std::nullopt);
    EXPECT_EQ(DshYAML::credentialKey(QStringLiteral("DEEPSEEK_API_KEY: top\n")), std::nullopt);
}

} // namespace

/*
 * Tests the line-based YAML editors. patchWithBase makes a patch file hold a loader item whose
 * config baseURL is the given base plus a slash, and an account item whose config completion is
 * api-key. credentialsWithKey puts a key under refs in a credentials file. setConfig, itemID and
 * configValue work on a single item held as a list of lines, and baseURL and credentialKey read
 * the values back. Every edit is checked against exact expected text and for idempotence, meaning
 * a second pass returns the same text. The hand-written cases also compare the document before and
 * after through the separate YamlNode parser. Edits that cannot be made line by line return an
 * empty optional.
 */
#include "engine/editors/DshYAML.h"

#include <utility>

#include <QList>

#include <gtest/gtest.h>

#include "tests/engine/editors/YamlNode.h"

namespace {

// The base has no trailing slash, yet every expected baseURL ends in one, so the editor appends
// it.
const QString base = QStringLiteral("https://relay.example");

// Exact text appended when no loader item exists, with two-space indentation under the dash.
const QString loaderBlock = QStringLiteral("- id: llm-deepseek\n"
                                           "  name: \"@deepseek-ai/dsh-llm-deepseek-api-key\"\n"
                                           "  config:\n"
                                           "    baseURL: https://relay.example/\n");
// Exact text appended for a missing account item. Of these settings, only completion is forced on
// an account item that already exists.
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
    // The input has a head comment, blank lines, a quoted id, a nested list under config and a
    // second loader item with the same id.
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
    // Blank lines between items are gone, "oauth" becomes "api-key", and the first loader's
    // address becomes the base with a slash while its nested list stays. The later duplicate keeps
    // its own address.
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
    EXPECT_EQ(DshYAML::patchWithBase(after, base), after);
    // baseURL returns the first matching item's value, not the duplicate's.
    EXPECT_EQ(DshYAML::baseURL(after), QStringLiteral("https://relay.example/"));
}

// Missing items are appended, the loader before the account; a fresh file's
// "[]" goes.
TEST(DshYAMLPatch, AppendsMissingItems)
{
    // Each pair is input and whole expected output. The last row has an account with an inline
    // empty "{}" config: it is turned into a block holding completion, and only the loader is
    // appended.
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
    // An item is its list of lines. Here the id sits two spaces after the dash and the config
    // children at five spaces.
    const Item withConfig{QStringLiteral("-  id: x"), QStringLiteral("   config:"),
                          QStringLiteral("     other: 1")};
    // A missing key is inserted as the first child of config, at the indentation of the existing
    // child.
    EXPECT_EQ(DshYAML::setConfig(withConfig, QStringLiteral("k"), QStringLiteral("v")),
              (Item{QStringLiteral("-  id: x"), QStringLiteral("   config:"),
                    QStringLiteral("     k: v"), QStringLiteral("     other: 1")}));
    // An existing key line is replaced at its own six-space indentation, and its trailing comment
    // is dropped with the old value.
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
    // With no config at all, a config line and its child are appended at two and four spaces.
    EXPECT_EQ(
        DshYAML::setConfig({QStringLiteral("- id: x")}, QStringLiteral("k"), QStringLiteral("v")),
        (Item{QStringLiteral("- id: x"), QStringLiteral("  config:"), QStringLiteral("    k: v")}));

    // Quotes around the id value are removed.
    EXPECT_EQ(DshYAML::itemID({QStringLiteral("- id: 'llm-deepseek'")}),
              QStringLiteral("llm-deepseek"));
    // The id may sit on a later line when the dash stands alone.
    EXPECT_EQ(DshYAML::itemID({QStringLiteral("-"), QStringLiteral("  id: y")}),
              QStringLiteral("y"));
    // An id line without a value gives an empty string. This is distinct from nullopt, which means
    // the item has no id line at all.
    EXPECT_EQ(DshYAML::itemID({QStringLiteral("- id:")}), QString());
    EXPECT_EQ(DshYAML::itemID({QStringLiteral("- name: n")}), std::nullopt);
    // configValue likewise gives an empty string for a key with no value.
    EXPECT_EQ(DshYAML::configValue({QStringLiteral("- id: x"), QStringLiteral("  config:"),
                                    QStringLiteral("    k:")},
                                   QStringLiteral("k")),
              QString());
    // No item carries the loader id, so the result is nullopt even though another item has a
    // baseURL setting.
    EXPECT_EQ(DshYAML::baseURL(QStringLiteral("- id: other\n  config:\n    baseURL: x\n")),
              std::nullopt);
}

// The key line is replaced under "refs:", inserted first in it, or added with
// a new "refs:"; every other line stays.
TEST(DshYAMLCredentials, Cases)
{
    const QString key = QStringLiteral("qx-new");
    // An empty file gains "version: 1" before refs, trailing blank lines are dropped before refs
    // is appended, and a quoted old value is replaced. A refs without the key gets it as the first
    // child, and an inline "{}" refs becomes a block.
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
    EXPECT_EQ(DshYAML::credentialKey(QStringLiteral("refs:\n  DEEPSEEK_API_KEY: 'qx-q'\n")),
              QStringLiteral("qx-q"));
    // A key line with no value gives nullopt, unlike itemID's empty string. A top-level key line
    // outside refs gives nullopt too.
    EXPECT_EQ(DshYAML::credentialKey(QStringLiteral("refs:\n  DEEPSEEK_API_KEY:\n")), std::nullopt);
    EXPECT_EQ(DshYAML::credentialKey(QStringLiteral("DEEPSEEK_API_KEY: top\n")), std::nullopt);
}

// Shared row shape for both hand-written tests.
struct HandWrittenCase
{
    const char *name;
    const char *text;
    const char *expected; // nullptr: the edit is refused
};

// The items of a patch file whose "id" is the given one.
QList<const YamlNode *> itemsWithID(const YamlNode &root, const QString &id)
{
    // Items without an id member are skipped. Results keep file order, so index 0 is the first
    // item with that id, and the pointers point into root's items.
    QList<const YamlNode *> found;
    for (const YamlNode &item : root.items) {
        const YamlNode *itemID = item.member(QStringLiteral("id"));
        if (itemID && itemID->text == id)
            found.append(&item);
    }
    return found;
}

// Patch files written by hand: the settings go into the item's own "config:"
// at the file's indentation, an empty or inline "config:" becomes a block, a
// comment after the id changes nothing; what cannot be edited line by line is
// refused. A YAML parser finds each item once with its setting and every
// other setting, item and comment kept.
TEST(DshYAMLPatch, HandWrittenFiles)
{
    // Each expected text below omits what patchWithBase appends: the account block when the input
    // lacks the account id, otherwise the loader block.
    const QString tail = accountBlock;
    // Null, "~" and comment-only configs become blocks that keep the comment. Inline mappings of
    // plain pairs are expanded one pair per line, with the owned key replaced in place or placed
    // first. Six-space children keep six spaces. CRLF lines keep their "\r" while inserted lines
    // end in a bare line feed. Inline lists, quoted inline values, scalar configs and sequence
    // configs are refused.
    const QList<HandWrittenCase> cases{
        {"config null", "- id: llm-deepseek\n  config: null\n",
         "- id: llm-deepseek\n  config:\n    baseURL: https://relay.example/\n"},
        {"config tilde", "- id: llm-deepseek\n  config: ~\n",
         "- id: llm-deepseek\n  config:\n    baseURL: https://relay.example/\n"},
        {"config with a comment", "- id: llm-deepseek\n  config: # note\n",
         "- id: llm-deepseek\n  config: # note\n    baseURL: https://relay.example/\n"},
        {"config null with a comment", "- id: llm-deepseek\n  config: null # none yet\n",
         "- id: llm-deepseek\n  config: # none yet\n    baseURL: https://relay.example/\n"},
        {"inline config", "- id: llm-deepseek\n  config: {timeout: 30, baseURL: https://old/}\n",
         "- id: llm-deepseek\n  config:\n    timeout: 30\n    baseURL: https://relay.example/\n"},
        {"inline config without ours", "- id: llm-deepseek\n  config: {timeout: 30,}\n",
         "- id: llm-deepseek\n  config:\n    baseURL: https://relay.example/\n    timeout: 30\n"},
        {"config children at six spaces", "- id: llm-deepseek\n  config:\n      timeout: 30\n",
         "- id: llm-deepseek\n  config:\n      baseURL: https://relay.example/\n"
         "      timeout: 30\n"},
        {"item keys at four spaces",
         "-   id: llm-deepseek\n    config:\n      baseURL: https://old/ # old\n",
         "-   id: llm-deepseek\n    config:\n      baseURL: https://relay.example/\n"},
        {"config on the item's line", "- config:\n    timeout: 30\n  id: llm-deepseek\n",
         "- config:\n    baseURL: https://relay.example/\n    timeout: 30\n  id: llm-deepseek\n"},
        {"comment after the id", "- id: llm-deepseek # main loader\n  config:\n    baseURL: x\n",
         "- id: llm-deepseek # main loader\n  config:\n    baseURL: https://relay.example/\n"},
        {"setting outside config", "- id: llm-deepseek\n  baseURL: mine\n",
         "- id: llm-deepseek\n  baseURL: mine\n  config:\n    baseURL: https://relay.example/\n"},
        {"address over two lines",
         "- id: llm-deepseek\n  config:\n    baseURL: https://old\n      /path\n    timeout: 3\n",
         "- id: llm-deepseek\n  config:\n    baseURL: https://relay.example/\n    timeout: 3\n"},
        {"CRLF file", "- id: llm-deepseek\r\n  config:\r\n    timeout: 30\r\n",
         "- id: llm-deepseek\r\n  config:\r\n    baseURL: https://relay.example/\n"
         "    timeout: 30\r\n"},
        {"inline config with a list", "- id: llm-deepseek\n  config: {models: [a, b]}\n", nullptr},
        {"inline config with quotes", "- id: llm-deepseek\n  config: {a: 'x, y'}\n", nullptr},
        {"config a scalar", "- id: llm-deepseek\n  config: none\n", nullptr},
        {"config a sequence", "- id: llm-deepseek\n  config:\n    - a\n", nullptr},
        {"account config inline", "- id: ui-settings-account\n  config: {step: done}\n",
         "- id: ui-settings-account\n  config:\n    completion: api-key\n    step: done\n"},
        // Found by fuzzing.
        {"CRLF item marks", "- id: llm-deepseek\r\n-\r\n  name: n\r\n",
         "- id: llm-deepseek\r\n  config:\n    baseURL: https://relay.example/\n-\r\n  name: "
         "n\r\n"},
        {"fresh list with a comment", "[] # fresh\n",
         "# fresh\n- id: llm-deepseek\n  name: \"@deepseek-ai/dsh-llm-deepseek-api-key\"\n  "
         "config:\n    baseURL: https://relay.example/\n"},
        {"id going on over the next line", "- id: llm-deepseek\n    continued\n",
         "- id: llm-deepseek\n    continued\n- id: llm-deepseek\n  name: "
         "\"@deepseek-ai/dsh-llm-deepseek-api-key\"\n  config:\n    baseURL: "
         "https://relay.example/\n"},
    };
    for (const HandWrittenCase &c : cases) {
        // Every failure inside this iteration is tagged with the row's name.
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        const auto result = DshYAML::patchWithBase(text, base);
        // A refused row checks only the empty result and skips the parser comparison.
        if (!c.expected) {
            EXPECT_EQ(result, std::nullopt);
            continue;
        }
        // An ASSERT failure returns from the whole test, so later rows are not run.
        ASSERT_TRUE(result);
        QString expected = QString::fromUtf8(c.expected);
        // The account id is searched in the raw text, so it counts wherever it appears.
        if (!text.contains(DshYAML::accountID))
            expected += tail;
        else
            expected += loaderBlock;
        EXPECT_EQ(result->toStdString(), expected.toStdString());
        EXPECT_EQ(DshYAML::baseURL(*result), base + u'/');
        // The second pass must leave the result untouched.
        EXPECT_EQ(DshYAML::patchWithBase(*result, base), *result);

        QString error;
        // Both texts must parse; on failure error holds the reason and the test stops.
        const auto before = YamlNode::parse(text, &error);
        ASSERT_TRUE(before) << error.toStdString();
        const auto after = YamlNode::parse(*result, &error);
        ASSERT_TRUE(after) << error.toStdString();
        // In the row whose id continues on the next line, YAML folds both lines into one id. That
        // item does not match, so the appended item is the only loader.
        const auto loaders = itemsWithID(*after, DshYAML::entryID);
        ASSERT_EQ(loaders.size(), 1);
        EXPECT_EQ(loaders[0]->at({QStringLiteral("config"), QStringLiteral("baseURL")})->text,
                  base + u'/');
        const auto accounts = itemsWithID(*after, DshYAML::accountID);
        ASSERT_EQ(accounts.size(), 1);
        EXPECT_EQ(accounts[0]->at({QStringLiteral("config"), QStringLiteral("completion")})->text,
                  QStringLiteral("api-key"));
        // Items keep their place; the edited ones keep every other setting.
        const auto firstLoader = itemsWithID(*before, DshYAML::entryID);
        const auto firstAccount = itemsWithID(*before, DshYAML::accountID);
        // Items are paired by index, so edits must not add or remove items ahead of existing ones.
        // Appended items lie past before's size and are not compared here.
        for (qsizetype i = 0; i < before->items.size(); ++i) {
            const YamlNode &item = before->items[i];
            const YamlNode &edited = after->items[i];
            // Only the first item with each id counts as edited, matching how patchWithBase edits
            // just the first one.
            const bool isLoader = !firstLoader.isEmpty() && firstLoader[0] == &item;
            const bool isAccount = !firstAccount.isEmpty() && firstAccount[0] == &item;
            if (!isLoader && !isAccount) {
                EXPECT_EQ(edited, item);
                continue;
            }
            const QString owned =
                isLoader ? QStringLiteral("baseURL") : QStringLiteral("completion");
            // Members outside config, such as id, name or a stray top-level baseURL, must be
            // unchanged.
            EXPECT_EQ(edited.membersWithout(QStringLiteral("config")),
                      item.membersWithout(QStringLiteral("config")));
            const YamlNode *config = item.member(QStringLiteral("config"));
            // When config was a mapping, including an inline one, every child except the owned key
            // must parse equal. Null or comment-only configs skip this check.
            if (config && config->kind == YamlNode::Kind::mapping) {
                EXPECT_EQ(edited.member(QStringLiteral("config"))->membersWithout(owned),
                          config->membersWithout(owned));
            }
        }
    }
}

// Credentials written by hand: the key goes under "refs:" at the file's
// indentation, never into a nested secret; a root "{}" counts as empty; an
// inline "refs:" of plain pairs becomes a block; a YAML parser then reads the
// key and every other secret and section as they were.
TEST(DshYAMLCredentials, HandWrittenFiles)
{
    // Four-space refs indentation is kept, a root "{}" counts as an empty file, and null refs
    // become a block. Inline plain pairs are expanded in order with the key replaced. A same-named
    // key nested under another secret is left alone and the real key is inserted first. A key
    // after a first-column comment is still found and replaced, and CRLF stays on untouched lines.
    // Lists, inline lists and inline refs spanning lines are refused.
    const QList<HandWrittenCase> cases{
        {"refs at four spaces", "refs:\n    OTHER: a\n",
         "refs:\n    DEEPSEEK_API_KEY: qx-new\n    OTHER: a\n"},
        {"root empty mapping", "{}\n", "version: 1\nrefs:\n  DEEPSEEK_API_KEY: qx-new\n"},
        {"refs null", "refs: null\nz: 1\n", "refs:\n  DEEPSEEK_API_KEY: qx-new\nz: 1\n"},
        {"refs with a comment", "refs: # secrets\n  OTHER: a\n",
         "refs: # secrets\n  DEEPSEEK_API_KEY: qx-new\n  OTHER: a\n"},
        {"inline refs", "refs: {OTHER: a, DEEPSEEK_API_KEY: old}\nz: 1\n",
         "refs:\n  OTHER: a\n  DEEPSEEK_API_KEY: qx-new\nz: 1\n"},
        {"nested secret of the same name", "refs:\n  OTHER:\n    DEEPSEEK_API_KEY: nested\n",
         "refs:\n  DEEPSEEK_API_KEY: qx-new\n  OTHER:\n    DEEPSEEK_API_KEY: nested\n"},
        {"key after a comment at the first column",
         "refs:\n  OTHER: a\n# mine\n  DEEPSEEK_API_KEY: old # rotated\n",
         "refs:\n  OTHER: a\n# mine\n  DEEPSEEK_API_KEY: qx-new\n"},
        {"key under another section first", "other:\n  DEEPSEEK_API_KEY: x\nrefs:\n",
         "other:\n  DEEPSEEK_API_KEY: x\nrefs:\n  DEEPSEEK_API_KEY: qx-new\n"},
        {"CRLF file", "version: 1\r\nrefs:\r\n  DEEPSEEK_API_KEY: old\r\n",
         "version: 1\r\nrefs:\r\n  DEEPSEEK_API_KEY: qx-new\n"},
        {"refs a list", "refs:\n  - a\n", nullptr},
        {"refs inline with a list", "refs: {OTHER: [a]}\n", nullptr},
        {"inline refs going on over the next line", "refs: {OTHER: a,\n  B: b}\n", nullptr},
    };
    const QString key = QStringLiteral("qx-new");
    for (const HandWrittenCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        const auto result = DshYAML::credentialsWithKey(text, key);
        if (!c.expected) {
            EXPECT_EQ(result, std::nullopt);
            continue;
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(result->toStdString(), c.expected);
        // The written key must read back, and writing it again must change nothing.
        EXPECT_EQ(DshYAML::credentialKey(*result), key);
        EXPECT_EQ(DshYAML::credentialsWithKey(*result, key), *result);

        QString error;
        const auto before = YamlNode::parse(text, &error);
        ASSERT_TRUE(before) << error.toStdString();
        const auto after = YamlNode::parse(*result, &error);
        ASSERT_TRUE(after) << error.toStdString();
        // at walks refs, then the key name, in the parsed result.
        EXPECT_EQ(after->at({QStringLiteral("refs"), DshYAML::keyRef})->text, key);
        // Every top-level section other than refs must parse equal. Inside refs, when it was a
        // mapping, every secret except the key must be unchanged.
        for (const auto &[name, value] : before->members) {
            if (name != QStringLiteral("refs")) {
                EXPECT_TRUE(after->member(name) && *after->member(name) == value)
                    << name.toStdString();
            } else if (value.kind == YamlNode::Kind::mapping) {
                EXPECT_EQ(after->member(name)->membersWithout(DshYAML::keyRef),
                          value.membersWithout(DshYAML::keyRef));
            }
        }
    }
}

} // namespace

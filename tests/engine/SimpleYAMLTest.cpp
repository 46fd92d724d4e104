/*
 * Tests a small line-based YAML editor for top-level keys. setChild replaces or adds one child
 * block under a top-level parent, and setScalar sets a top-level key. child and value read blocks
 * and settings back, while canHoldPlain and doubleQuoted decide how a value may be written. Each
 * case compares the full text, so the lines around an edit must stay exactly as they were.
 */
#include "engine/SimpleYAML.h"

#include <utility>

#include <QList>

#include <gtest/gtest.h>

namespace {

const QString parent = QStringLiteral("custom_provider");
const QString child = QStringLiteral("qorvex");
// The block's lines carry two-space indentation, which setChild shifts to the indentation an
// existing child already uses.
const QStringList block{QStringLiteral("  qorvex:"), QStringLiteral("    apiKey: k")};

struct SetChildCase
{
    const char *name;
    const char *text;
    const char *expected;
};

// The child block is replaced in place, inserted after the parent's last
// non-blank line, or appended with its parent; nothing else moves.
TEST(SimpleYAMLSetChild, Cases)
{
    // The cases cover several situations. A missing parent is appended. A parent with other
    // children gets the block after its last non-blank line, even when that line is a comment
    // about the next key. An existing child is replaced together with its inner blank lines. An
    // inline value after the parent becomes a block. A parent indented under another key does not
    // count as top-level.
    const QList<SetChildCase> cases{
        {"empty text", "", "custom_provider:\n  qorvex:\n    apiKey: k\n"},
        {"no parent", "logLevel: info\n\n",
         "logLevel: info\ncustom_provider:\n  qorvex:\n    apiKey: k\n"},
        {"other child kept, ours after it",
         "a: 1\ncustom_provider:\n  other:\n    apiKey: F\n# about b\nb: 2\n",
         "a: 1\ncustom_provider:\n  other:\n    apiKey: F\n# about b\n  qorvex:\n    apiKey: "
         "k\nb: 2\n"},
        {"blank lines stay after the insert", "custom_provider:\n  other: 1\n\n\nb: 2\n",
         "custom_provider:\n  other: 1\n  qorvex:\n    apiKey: k\n\n\nb: 2\n"},
        {"existing child replaced with its blank lines",
         "custom_provider:\n  qorvex:\n    apiKey: old\n    models:\n\n      m: 1\n  other: 1\n",
         "custom_provider:\n  qorvex:\n    apiKey: k\n  other: 1\n"},
        {"child at the end of the text", "custom_provider:\n  qorvex:\n    apiKey: old\n\n",
         "custom_provider:\n  qorvex:\n    apiKey: k\n"},
        {"inline empty mapping", "custom_provider: {}\nb: 2\n",
         "custom_provider:\n  qorvex:\n    apiKey: k\nb: 2\n"},
        {"inline scalar", "custom_provider: none\n",
         "custom_provider:\n  qorvex:\n    apiKey: k\n"},
        {"trailing blanks alone kept", "custom_provider:  \n  other: 1\n",
         "custom_provider:  \n  other: 1\n  qorvex:\n    apiKey: k\n"},
        {"children at three spaces", "custom_provider:\n   qorvex:\n",
         "custom_provider:\n   qorvex:\n     apiKey: k\n"},
        {"indented parent is not top-level", "x:\n  custom_provider:\n    qorvex: 1\n",
         "x:\n  custom_provider:\n    qorvex: 1\ncustom_provider:\n  qorvex:\n    apiKey: k\n"},
    };
    // The case name is streamed into any failure message to identify the failing case.
    for (const SetChildCase &c : cases) {
        EXPECT_EQ(SimpleYAML::setChild(QString::fromUtf8(c.text), parent, child, block),
                  QString::fromUtf8(c.expected))
            << c.name;
    }
}

// Applying the same child twice leaves one block.
TEST(SimpleYAMLSetChild, SecondSetReplaces)
{
    const QString text = QStringLiteral("custom_provider:\n  other:\n    kind: custom\nz: 1\n");
    const QString once = SimpleYAML::setChild(text, parent, child, block);
    // The second call finds the block the first one inserted after other, so the result holds one
    // qorvex block with the new key.
    const QString twice = SimpleYAML::setChild(
        once, parent, child, {QStringLiteral("  qorvex:"), QStringLiteral("    apiKey: k2")});
    EXPECT_EQ(
        twice,
        QStringLiteral(
            "custom_provider:\n  other:\n    kind: custom\n  qorvex:\n    apiKey: k2\nz: 1\n"));
}

// Only the first top-level line of the key is replaced; indented ones are not
// the key.
TEST(SimpleYAMLSetScalar, Cases)
{
    const QString key = QStringLiteral("defaultModel");
    // The value is written as given, quotes included; setScalar adds no quoting of its own.
    const QString value = QStringLiteral("\"m\"");
    // Empty text gets the key, and only the first of two top-level lines changes. An indented key
    // is ignored, and a new line is appended once trailing blanks are dropped. A longer key with
    // the same start is no match.
    const QList<std::pair<const char *, const char *>> cases{
        {"", "defaultModel: \"m\"\n"},
        {"a: 1\ndefaultModel: old\nb: 2\ndefaultModel: x\n",
         "a: 1\ndefaultModel: \"m\"\nb: 2\ndefaultModel: x\n"},
        {"p:\n  defaultModel: keep\n\n", "p:\n  defaultModel: keep\ndefaultModel: \"m\"\n"},
        {"defaultModelX: 1\n", "defaultModelX: 1\ndefaultModel: \"m\"\n"},
    };
    for (const auto &[text, expected] : cases) {
        EXPECT_EQ(SimpleYAML::setScalar(QString::fromUtf8(text), key, value),
                  QString::fromUtf8(expected))
            << text;
    }
}

// The child block is read back with its blank lines; value finds a setting at
// any depth, unquoted, and only at its first line.
TEST(SimpleYAMLRead, ChildAndValue)
{
    // The qorvex block runs until the comment at child indentation, so the later "apiKey: late"
    // lies outside it; the blank line inside stays.
    const QString text = QStringLiteral("custom_provider:\n"
                                        "  openrouter:\n"
                                        "    options:\n"
                                        "      apiKey: F\n"
                                        "  qorvex:\n"
                                        "    options:\n"
                                        "      baseURL: \"https://a\"\n"
                                        "\n"
                                        "      apiKey:\n"
                                        "  # end\n"
                                        "      apiKey: late\n");
    const QStringList qorvex = SimpleYAML::child(text, parent, child);
    EXPECT_EQ(qorvex, (QStringList{QStringLiteral("  qorvex:"), QStringLiteral("    options:"),
                                   QStringLiteral("      baseURL: \"https://a\""), QString(),
                                   QStringLiteral("      apiKey:")}));
    EXPECT_EQ(SimpleYAML::value(qorvex, QStringLiteral("baseURL")), QStringLiteral("https://a"));
    // The first apiKey line is empty, and only the first line of a setting counts, so nothing is
    // found.
    EXPECT_EQ(SimpleYAML::value(qorvex, QStringLiteral("apiKey")), std::nullopt);
    // value finds the setting two levels under the child.
    EXPECT_EQ(SimpleYAML::value(SimpleYAML::child(text, parent, QStringLiteral("openrouter")),
                                QStringLiteral("apiKey")),
              QStringLiteral("F"));

    EXPECT_TRUE(SimpleYAML::child(text, QStringLiteral("missing"), child).isEmpty());
    EXPECT_TRUE(SimpleYAML::child(text, parent, QStringLiteral("missing")).isEmpty());
    // Missing parents, children or lines give empty or nullopt results.
    EXPECT_EQ(SimpleYAML::value({}, QStringLiteral("apiKey")), std::nullopt);
}

// Plain scalars have no escapes: anything that would read back differently,
// start a comment or a mapping, or end the line is refused.
TEST(SimpleYAMLScalars, PlainAndDoubleQuoted)
{
    // Colons and hashes pass when no space follows or precedes them, as do inner apostrophes.
    for (const char *fits :
         {"qx-abc123", "https://relay.example/sub/", "MiniMax-M3.1-Flash", "a:b", "a#b", "it's"})
        EXPECT_TRUE(SimpleYAML::canHoldPlain(QString::fromUtf8(fits))) << fits;
    // The refused values include empty text, double quotes, backslashes, line breaks including
    // U+2029, ": " and " #", a trailing colon, leading indicator characters, and outer spaces or
    // tabs.
    for (const char *refused :
         {"",   "a\"b", "a\\b", "a\nb: 1", "a\rb", "a: b", "a #b", "a:", "-a",   "*a",      "&a",
          "!a", "'a",   "a'",   "{a}",     "[a]",  "|a",   " a",   "a ", "a\tb", "a\u2029b"})
        EXPECT_FALSE(SimpleYAML::canHoldPlain(QString::fromUtf8(refused))) << refused;

    EXPECT_EQ(SimpleYAML::doubleQuoted(QStringLiteral("custom_provider:qorvex/M")),
              QStringLiteral("\"custom_provider:qorvex/M\""));
    // Quote, backslash, newline and tab get backslash escapes, a control byte becomes \x01 and
    // U+2028 becomes \L.
    EXPECT_EQ(SimpleYAML::doubleQuoted(QString::fromUtf8("a\"b\\c\nd\te\x01\u2028")),
              QStringLiteral("\"a\\\"b\\\\c\\nd\\te\\x01\\L\""));
}

} // namespace

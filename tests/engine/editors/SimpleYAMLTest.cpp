/*
 * Checks the line-based YAML editor against fixed inputs and whole expected outputs. setChild puts
 * one indented block under a top-level key, setScalar rewrites a top-level scalar line, child and
 * value read blocks and settings back, and canHoldPlain and doubleQuoted decide how a value is
 * written. The hand-written-file test chains setChild, then setScalar with a doubleQuoted value.
 * It checks that a second pass changes nothing, then parses the text before and after with the
 * libyaml-backed YamlNode so that every untouched key compares equal. The last test sends accepted
 * plain scalars and quoted values through that parser.
 */
#include "engine/editors/SimpleYAML.h"

#include <utility>

#include <QList>

#include <gtest/gtest.h>

#include "tests/engine/editors/YamlNode.h"

namespace {

const QString parent = QStringLiteral("custom_provider");
const QString child = QStringLiteral("qorvex");
// The block is written with the child at two spaces and its line at four. The "children at three
// spaces" row shows the editor shifting every line by the file's own child column, so "    apiKey:
// k" comes out at five spaces there.
const QStringList block{QStringLiteral("  qorvex:"), QStringLiteral("    apiKey: k")};

// One table row: name labels a failing row, text is the input and expected is the whole output,
// compared as one string.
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
    // These rows trace where the parent's block ends. In the third row the column-0 comment "#
    // about b" still counts as inside the parent, so the new child goes after it and before "b:
    // 2". In the fourth row the two blank lines stay between the insert and "b: 2". An inline
    // value on the parent's line ("{}", "none", or "{}" glued to the colon) is dropped and the
    // line rewritten as a bare key. Trailing spaces after the parent's colon are kept as written.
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
        // Found by fuzzing: a line indented by a tab is no child.
        {"parent glued to an empty mapping", "custom_provider:{}\nb: 2\n",
         "custom_provider:\n  qorvex:\n    apiKey: k\nb: 2\n"},
        {"our child glued to a value", "custom_provider:\n  other: 1\n  qorvex:x\n",
         "custom_provider:\n  other: 1\n  qorvex:\n    apiKey: k\n"},
        {"parent's line indented by a tab", "custom_provider:\n\tx\n",
         "custom_provider:\n\tx\n  qorvex:\n    apiKey: k\n"},
        {"indented parent is not top-level", "x:\n  custom_provider:\n    qorvex: 1\n",
         "x:\n  custom_provider:\n    qorvex: 1\ncustom_provider:\n  qorvex:\n    apiKey: k\n"},
    };
    // Every row uses the same parent, child and block; c.name is streamed so that a failing row
    // names itself.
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
    // The second call finds the child the first one wrote and swaps in the k2 block at the same
    // place, before "z: 1", instead of adding a second block.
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
    // The value is passed already quoted, and setScalar writes it as given after "key: ", as the
    // expected lines show.
    const QString value = QStringLiteral("\"m\"");
    // Empty text gets the line appended. An indented defaultModel under p is not top-level, so a
    // new line goes at the end and the trailing blank line is dropped. "defaultModelX" is another
    // key. "defaultModel:x" is the key glued to its value and is overwritten. "defaultModel:x: 1"
    // is taken as a different key, so the line is appended.
    const QList<std::pair<const char *, const char *>> cases{
        {"", "defaultModel: \"m\"\n"},
        {"a: 1\ndefaultModel: old\nb: 2\ndefaultModel: x\n",
         "a: 1\ndefaultModel: \"m\"\nb: 2\ndefaultModel: x\n"},
        {"p:\n  defaultModel: keep\n\n", "p:\n  defaultModel: keep\ndefaultModel: \"m\"\n"},
        {"defaultModelX: 1\n", "defaultModelX: 1\ndefaultModel: \"m\"\n"},
        {"defaultModel:x\nb: 2\n", "defaultModel: \"m\"\nb: 2\n"},
        {"defaultModel:x: 1\n", "defaultModel:x: 1\ndefaultModel: \"m\"\n"},
    };
    // These rows have no names, so the input text is streamed as the failure label.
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
    // Two children sit under the parent. The second child's block holds an inner blank line, an
    // apiKey with nothing after its colon, a column-0 comment and a second apiKey, and is followed
    // by a comment at the child's own column.
    const QString text = QStringLiteral("custom_provider:\n"
                                        "  openrouter:\n"
                                        "    options:\n"
                                        "      apiKey: F\n"
                                        "  qorvex:\n"
                                        "    options:\n"
                                        "      baseURL: \"https://a\"\n"
                                        "\n"
                                        "      apiKey:\n"
                                        "# commented out\n"
                                        "      apiKey: late\n"
                                        "  # end\n"
                                        "  other: 1\n");
    // The block runs from the child's key line on, with blank lines as empty strings. It stops
    // before "  # end": a comment at the child's column ends it, while "# commented out" at column
    // 0 does not.
    const QStringList qorvex = SimpleYAML::child(text, parent, child);
    EXPECT_EQ(qorvex,
              (QStringList{QStringLiteral("  qorvex:"), QStringLiteral("    options:"),
                           QStringLiteral("      baseURL: \"https://a\""), QString(),
                           QStringLiteral("      apiKey:"), QStringLiteral("# commented out"),
                           QStringLiteral("      apiKey: late")}));
    EXPECT_EQ(SimpleYAML::value(qorvex, QStringLiteral("baseURL")), QStringLiteral("https://a"));
    // The first apiKey line is empty after its colon, and value reads only the first match. So it
    // gives nullopt instead of falling through to "late".
    EXPECT_EQ(SimpleYAML::value(qorvex, QStringLiteral("apiKey")), std::nullopt);
    // openrouter's block is read on its own, so its apiKey F is found without reaching the other
    // child's keys.
    EXPECT_EQ(SimpleYAML::value(SimpleYAML::child(text, parent, QStringLiteral("openrouter")),
                                QStringLiteral("apiKey")),
              QStringLiteral("F"));

    // A missing parent or a missing child each give an empty list; value over an empty list gives
    // nullopt.
    EXPECT_TRUE(SimpleYAML::child(text, QStringLiteral("missing"), child).isEmpty());
    EXPECT_TRUE(SimpleYAML::child(text, parent, QStringLiteral("missing")).isEmpty());
    EXPECT_EQ(SimpleYAML::value({}, QStringLiteral("apiKey")), std::nullopt);
}

// Plain scalars have no escapes: anything that would read back differently,
// start a comment or a mapping, or end the line is refused.
TEST(SimpleYAMLScalars, PlainAndDoubleQuoted)
{
    // Accepted here: a colon with no space after it, a hash with no space before it, and an
    // apostrophe inside the text. None of these starts a mapping, a comment or a quoted scalar.
    for (const char *fits :
         {"qx-abc123", "https://relay.example/sub/", "MiniMax-M3.1-Flash", "a:b", "a#b", "it's"})
        EXPECT_TRUE(SimpleYAML::canHoldPlain(QString::fromUtf8(fits))) << fits;
    // Refused here: the empty string, double quotes and backslashes, CR, LF and U+2029, and tabs.
    // Also refused are a colon followed by a space or ending the text, a space before a hash,
    // leading or trailing spaces, an apostrophe at either end, and leading indicators such as -,
    // *, &, !, {, [ and |.
    for (const char *refused :
         {"",   "a\"b", "a\\b", "a\nb: 1", "a\rb", "a: b", "a #b", "a:", "-a",   "*a",      "&a",
          "!a", "'a",   "a'",   "{a}",     "[a]",  "|a",   " a",   "a ", "a\tb", "a\u2029b"})
        EXPECT_FALSE(SimpleYAML::canHoldPlain(QString::fromUtf8(refused))) << refused;

    // With nothing to escape, the text is only wrapped in double quotes.
    EXPECT_EQ(SimpleYAML::doubleQuoted(QStringLiteral("custom_provider:qorvex/M")),
              QStringLiteral("\"custom_provider:qorvex/M\""));
    // Per the expected text, a quote and a backslash each gain a backslash, newline and tab become
    // \n and \t, U+0001 becomes \x01 and U+2028 becomes \L.
    EXPECT_EQ(SimpleYAML::doubleQuoted(QString::fromUtf8("a\"b\\c\nd\te\x01\u2028")),
              QStringLiteral("\"a\\\"b\\\\c\\nd\\te\\x01\\L\""));
}

} // namespace

namespace {

// Same shape as SetChildCase, but expected is the text after both setChild and setScalar.
struct HandWrittenCase
{
    const char *name;
    const char *text;
    const char *expected;
};

// What the MiniMax applier does to a configuration written by hand: the
// provider block goes where the file's own indentation puts it, a root "{}"
// counts as empty, and a YAML parser then finds the key, the address and the
// default model and every other key as it was.
TEST(SimpleYAMLSetChild, HandWrittenFiles)
{
    // The block is written with the child at two spaces. The editor shifts every line by the
    // file's own child column, so at four spaces options lands at six, and at one space it lands
    // at three.
    const QStringList provider{QStringLiteral("  qorvex:"), QStringLiteral("    options:"),
                               QStringLiteral("      baseURL: https://relay.example"),
                               QStringLiteral("      apiKey: qx-new")};
    // Always written through doubleQuoted, so each expected defaultModel line carries it in double
    // quotes.
    const QString model = QStringLiteral("custom_provider:qorvex/MiniMax-M3");
    // In the CRLF row, the kept lines keep "\r\n" while inserted lines end in "\n", and the old
    // last-line defaultModel is replaced in place. In the two-line default model row, the
    // continuation "  b" goes with the old value, and the provider block is appended after "z: 1".
    // In the list row, "    - a" is dropped and the child takes its place.
    const QList<HandWrittenCase> cases{
        {"children at four spaces",
         "custom_provider:\n    other:\n        kind: custom\nlogLevel: info\n",
         "custom_provider:\n    other:\n        kind: custom\n    qorvex:\n      options:\n"
         "        baseURL: https://relay.example\n        apiKey: qx-new\nlogLevel: info\n"
         "defaultModel: \"custom_provider:qorvex/MiniMax-M3\"\n"},
        {"our block at four spaces replaced",
         "custom_provider:\n    qorvex:\n        options:\n            apiKey: old\n"
         "    other: {}\n",
         "custom_provider:\n    qorvex:\n      options:\n        baseURL: https://relay.example\n"
         "        apiKey: qx-new\n    other: {}\n"
         "defaultModel: \"custom_provider:qorvex/MiniMax-M3\"\n"},
        {"children at one space", "custom_provider:\n other: 1\n",
         "custom_provider:\n other: 1\n qorvex:\n   options:\n     baseURL: https://relay.example\n"
         "     apiKey: qx-new\n"
         "defaultModel: \"custom_provider:qorvex/MiniMax-M3\"\n"},
        {"root empty mapping", "{}\n",
         "custom_provider:\n  qorvex:\n    options:\n      baseURL: https://relay.example\n"
         "      apiKey: qx-new\n"
         "defaultModel: \"custom_provider:qorvex/MiniMax-M3\"\n"},
        {"null parent", "custom_provider: null\nlogLevel: info\n",
         "custom_provider:\n  qorvex:\n    options:\n      baseURL: https://relay.example\n"
         "      apiKey: qx-new\nlogLevel: info\n"
         "defaultModel: \"custom_provider:qorvex/MiniMax-M3\"\n"},
        {"parent with a comment", "custom_provider: # mine\n  other: 1\n",
         "custom_provider: # mine\n  other: 1\n  qorvex:\n    options:\n"
         "      baseURL: https://relay.example\n      apiKey: qx-new\n"
         "defaultModel: \"custom_provider:qorvex/MiniMax-M3\"\n"},
        {"CRLF file", "custom_provider:\r\n  other: 1\r\ndefaultModel: old\r\n",
         "custom_provider:\r\n  other: 1\r\n  qorvex:\n    options:\n"
         "      baseURL: https://relay.example\n      apiKey: qx-new\n"
         "defaultModel: \"custom_provider:qorvex/MiniMax-M3\"\n"},
        {"default model over two lines", "defaultModel: a\n  b\nz: 1\n",
         "defaultModel: \"custom_provider:qorvex/MiniMax-M3\"\nz: 1\ncustom_provider:\n  qorvex:\n "
         "   options:\n"
         "      baseURL: https://relay.example\n      apiKey: qx-new\n"},
        // Found by fuzzing.
        {"parent holding a list", "custom_provider: # note\n    - a\nz: 1\n",
         "custom_provider: # note\n  qorvex:\n    options:\n      baseURL: https://relay.example\n "
         "     apiKey: qx-new\nz: 1\ndefaultModel: \"custom_provider:qorvex/MiniMax-M3\"\n"},
        {"parent's value on the next line", "custom_provider:\n     {}\nz: 1\n",
         "custom_provider:\n  qorvex:\n    options:\n      baseURL: https://relay.example\n      "
         "apiKey: qx-new\nz: 1\ndefaultModel: \"custom_provider:qorvex/MiniMax-M3\"\n"},
        {"line of spaces ends the parent", "custom_provider:\n  other: 1\n   \nz: 1\n",
         "custom_provider:\n  other: 1\n  qorvex:\n    options:\n      baseURL: "
         "https://relay.example\n      apiKey: qx-new\n   \nz: 1\ndefaultModel: "
         "\"custom_provider:qorvex/MiniMax-M3\"\n"},
        {"commented line at the first column in our block",
         "custom_provider:\n  qorvex:\n#    apiKey: older\n    apiKey: old\n  other: 1\n",
         "custom_provider:\n  qorvex:\n    options:\n      baseURL: https://relay.example\n      "
         "apiKey: qx-new\n  other: 1\ndefaultModel: \"custom_provider:qorvex/MiniMax-M3\"\n"},
        // A YAML reader takes "key:x" as one word: the editor writes the key
        // over it rather than after it.
        {"parent glued to its value", "custom_provider:x\n",
         "custom_provider:\n  qorvex:\n    options:\n      baseURL: https://relay.example\n      "
         "apiKey: qx-new\ndefaultModel: \"custom_provider:qorvex/MiniMax-M3\"\n"},
        {"default model glued to its value", "defaultModel:MiniMax-M2.5\n",
         "defaultModel: \"custom_provider:qorvex/MiniMax-M3\"\ncustom_provider:\n  qorvex:\n    "
         "options:\n      baseURL: https://relay.example\n      apiKey: qx-new\n"},
        {"a key that only begins with the parent and a colon", "custom_provider:x: 1\n",
         "custom_provider:x: 1\ncustom_provider:\n  qorvex:\n    options:\n      baseURL: "
         "https://relay.example\n      apiKey: qx-new\ndefaultModel: "
         "\"custom_provider:qorvex/MiniMax-M3\"\n"},
        {"our block holding a list at its column",
         "custom_provider:\n  qorvex:\n  - a\n  other: 1\n",
         "custom_provider:\n  qorvex:\n    options:\n      baseURL: https://relay.example\n      "
         "apiKey: qx-new\n  other: 1\ndefaultModel: \"custom_provider:qorvex/MiniMax-M3\"\n"},
    };
    // Repeats the loop body's two edits so they can be applied to a result a second time.
    const auto edit = [&](const QString &text) {
        return SimpleYAML::setScalar(SimpleYAML::setChild(text, parent, child, provider),
                                     QStringLiteral("defaultModel"),
                                     SimpleYAML::doubleQuoted(model));
    };
    for (const HandWrittenCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        QString result = SimpleYAML::setChild(text, parent, child, provider);
        result = SimpleYAML::setScalar(result, QStringLiteral("defaultModel"),
                                       SimpleYAML::doubleQuoted(model));
        EXPECT_EQ(result.toStdString(), c.expected);
        // A second pass over the output must change nothing: setChild finds and replaces its own
        // block, and setScalar finds and replaces its own line.
        EXPECT_EQ(edit(result), result);

        QString error;
        // The input must parse on its own, so a failure here points at the case and not at the
        // editor.
        const auto before = YamlNode::parse(text, &error);
        ASSERT_TRUE(before) << error.toStdString();
        const auto after = YamlNode::parse(result, &error);
        ASSERT_TRUE(after) << error.toStdString() << "\n" << result.toStdString();
        // at walks the parent, the child and options through mappings only, giving nullptr if any
        // step is missing.
        const YamlNode *options = after->at({parent, child, QStringLiteral("options")});
        ASSERT_TRUE(options);
        EXPECT_EQ(options->member(QStringLiteral("apiKey"))->text, QStringLiteral("qx-new"));
        EXPECT_EQ(options->member(QStringLiteral("baseURL"))->text,
                  QStringLiteral("https://relay.example"));
        EXPECT_EQ(after->member(QStringLiteral("defaultModel"))->text, model);
        // Every other key, and every other provider, as it was.
        for (const auto &[name, value] : before->members) {
            if (name == parent && value.kind == YamlNode::Kind::mapping) {
                EXPECT_EQ(after->member(parent)->membersWithout(child),
                          value.membersWithout(child));
            } else if (name != parent && name != QStringLiteral("defaultModel")) {
                EXPECT_TRUE(after->member(name) && *after->member(name) == value)
                    << name.toStdString();
            }
        }

        // Reading the edited text back with the editor's own child and value closes the loop
        // between writer and reader.
        const auto read = SimpleYAML::child(result, parent, child);
        EXPECT_EQ(SimpleYAML::value(read, QStringLiteral("apiKey")), QStringLiteral("qx-new"));
    }
}

// Whatever canHoldPlain accepts a YAML parser reads back as the same text;
// doubleQuoted carries anything else, YAML's non-printable characters
// escaped.
TEST(SimpleYAMLScalars, ReadBackByAParser)
{
    // Words a YAML parser resolves to null, booleans or numbers, plus U+FFFE, U+FFFF, U+007F, a
    // lone surrogate, and U+180E at either end. The plain list below accepts U+180E in the middle.
    const QStringList refused{
        QStringLiteral("~"),          QStringLiteral("null"),        QStringLiteral("NULL"),
        QStringLiteral("true"),       QStringLiteral("False"),       QStringLiteral("42"),
        QStringLiteral("-1.5e3"),     QStringLiteral(".inf"),        QStringLiteral("0x1F"),
        QStringLiteral("a\uFFFEb"),   QStringLiteral("a\uFFFFb"),    QStringLiteral("\u180Eqx-a"),
        QStringLiteral("qx-a\u180E"), QString(QChar(0xD800)) + u'a', QStringLiteral("a\u007Fb"),
    };
    for (const QString &value : refused)
        EXPECT_FALSE(SimpleYAML::canHoldPlain(value)) << value.toStdString();

    // Near-misses of the refused values are accepted: "nullable" is not null, "1.2.3" is not a
    // number, U+180E sits in the middle, and one character lies outside the BMP.
    const QStringList plain{QStringLiteral("qx-abc"),
                            QStringLiteral("a\u180Eb"),
                            QStringLiteral("nullable"),
                            QStringLiteral("1.2.3"),
                            QStringLiteral("https://relay.example/"),
                            QStringLiteral("模型-\U0001F600")};
    for (const QString &value : plain) {
        ASSERT_TRUE(SimpleYAML::canHoldPlain(value)) << value.toStdString();
        // Each accepted value is written bare after "k: " and must come back from the parser as
        // the same text.
        const auto node = YamlNode::parse(QStringLiteral("k: ") + value + u'\n');
        ASSERT_TRUE(node) << value.toStdString();
        EXPECT_EQ(node->member(QStringLiteral("k"))->text, value);
    }

    // Every refused value, plus one that mixes quote, backslash, newline, tab, U+0085 and U+2028,
    // must come back from the parser unchanged after doubleQuoted.
    for (const QString &value : refused + QStringList{QStringLiteral("a\"\\\n\t\u0085\u2028b")}) {
        if (value.contains(QChar(0xD800)))
            continue; // no text holds half a character
        const auto node = YamlNode::parse(QStringLiteral("k: ") + SimpleYAML::doubleQuoted(value));
        ASSERT_TRUE(node) << value.toStdString();
        EXPECT_EQ(node->member(QStringLiteral("k"))->text, value) << value.toStdString();
    }
}

} // namespace

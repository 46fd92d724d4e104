/*
 * Tests the dotenv editor. parse reads KEY=value lines into a map, set rewrites or appends the
 * lines of given keys, and canHold decides whether a value can be written at all. The hand-written
 * cases tie set to parse: after set, parse must return the new value and every other key's old
 * value, the key count grows only by a newly added key, and a second set changes nothing.
 */
#include "engine/editors/EnvFile.h"

#include <gtest/gtest.h>

namespace {

using Values = QMap<QString, QString>;

struct ParseCase
{
    const char *name;
    const char *text;
    Values expected;
};

// Comments, "export", quotes, lines without "=" or without a value, repeated
// keys and every line-break character.
TEST(EnvFileParse, Cases)
{
    // Keys and values are trimmed, and only the first "=" splits. Outer quotes come off layer by
    // layer: "'\"v'x\"'" loses its single quotes and then its double quotes, leaving v'x. A blank
    // value drops the key, but "\"\"" keeps it with an empty value. "export" is stripped only when
    // a space follows it.
    const QList<ParseCase> cases{
        {"mixed lines",
         "# comment=1\nexport A=1\nB=\"two words\"\nNOEQUALS\n",
         {{QStringLiteral("A"), QStringLiteral("1")},
          {QStringLiteral("B"), QStringLiteral("two words")}}},
        {"no value", "A=\nB=  \n", {}},
        {"only quotes", "A=\"\"\n", {{QStringLiteral("A"), QString()}}},
        {"second equals kept", "A=b=c\n", {{QStringLiteral("A"), QStringLiteral("b=c")}}},
        {"leading equals skipped", "==A=b\n", {{QStringLiteral("A"), QStringLiteral("b")}}},
        {"no key", "=b\n", {}},
        {"later line wins", "A=1\nA=2\n", {{QStringLiteral("A"), QStringLiteral("2")}}},
        {"mixed quotes and blanks",
         "  K = '\"v'x\"'  \n",
         {{QStringLiteral("K"), QStringLiteral("v'x")}}},
        {"export needs its space",
         "export\tA=1\n",
         {{QStringLiteral("export\tA"), QStringLiteral("1")}}},
        {"every line break separates",
         "A=1\rB=2\r\nC=3\vD=4\fE=5\u0085F=6\u2028G=7\u2029H=8",
         {{QStringLiteral("A"), QStringLiteral("1")},
          {QStringLiteral("B"), QStringLiteral("2")},
          {QStringLiteral("C"), QStringLiteral("3")},
          {QStringLiteral("D"), QStringLiteral("4")},
          {QStringLiteral("E"), QStringLiteral("5")},
          {QStringLiteral("F"), QStringLiteral("6")},
          {QStringLiteral("G"), QStringLiteral("7")},
          {QStringLiteral("H"), QStringLiteral("8")}}},
        {"unicode blanks trimmed",
         "\u3000A\u00a0=\u2003x\u3000\n",
         {{QStringLiteral("A"), QStringLiteral("x")}}},
        {"empty", "", {}},
    };
    for (const ParseCase &c : cases)
        EXPECT_EQ(EnvFile::parse(QString::fromUtf8(c.text)), c.expected) << c.name;
}

struct SetCase
{
    const char *name;
    const char *text;
    Values values;
    const char *expected;
};

// Lines of the given keys are replaced in place, the rest stays, missing keys
// are appended in key order, and the text ends in exactly one line feed.
TEST(EnvFileSet, Cases)
{
    // The empty-text row shows missing keys appended in the map's sorted key order, not the order
    // written here.
    const Values three{{QStringLiteral("GEMINI_MODEL"), QStringLiteral("m")},
                       {QStringLiteral("GEMINI_API_KEY"), QStringLiteral("k")},
                       {QStringLiteral("GOOGLE_GEMINI_BASE_URL"), QStringLiteral("https://b")}};
    const Values one{{QStringLiteral("A"), QStringLiteral("new")}};
    // A matching line is rewritten as plain KEY=value, losing indentation, export, quotes and
    // trailing comment, and every line of the key is rewritten. "#A=1" stays as a comment.
    // Trailing blank lines go before appending, while inner ones stay. Even with nothing to set,
    // the text gains a final line feed, so empty text becomes "\n".
    const QList<SetCase> cases{
        {"empty text", "", three,
         "GEMINI_API_KEY=k\nGEMINI_MODEL=m\nGOOGLE_GEMINI_BASE_URL=https://b\n"},
        {"indented export with quotes", "# keep\n  export A=\"old\" # note\nB=1\n", one,
         "# keep\nA=new\nB=1\n"},
        {"every line of the key", "A=1\nB=2\nA=3\n", one, "A=new\nB=2\nA=new\n"},
        {"key without equals", "A\n", one, "A=new\n"},
        {"commented key stays", "#A=1\n", one, "#A=1\nA=new\n"},
        {"trailing empty lines", "B=1\n\n\n", one, "B=1\nA=new\n"},
        {"inner blank lines stay", "B=1\n\n  \nC=2", one, "B=1\n\n  \nC=2\nA=new\n"},
        {"each line keeps its line break", "B=1\r\nA=2\r\n", one, "B=1\r\nA=new\r\n"},
        {"nothing to set", "B=1", {}, "B=1\n"},
        {"nothing at all", "", {}, "\n"},
    };
    for (const SetCase &c : cases) {
        EXPECT_EQ(EnvFile::set(QString::fromUtf8(c.text), c.values), QString::fromUtf8(c.expected))
            << c.name;
    }
}

// Only values that read back as themselves from one line can be written.
TEST(EnvFileCanHold, RefusesWhatDotenvCannotCarry)
{
    // Accepted: plain values, an inner "=", an inner apostrophe and the empty string.
    for (const char *fits :
         {"qx-abc123", "https://relay.example/sub", "gemini-3.8-flash", "a=b", "it's", ""})
        EXPECT_TRUE(EnvFile::canHold(QString::fromUtf8(fits))) << fits;
    // Refused: double quote, backslash, any line break, tab, leading or trailing space, leading or
    // trailing single quote, and a control character.
    for (const char *refused :
         {"a\"b", "a\\b", "a\nB=1", "a\rb", "a\u2028b", "a\tb", " a", "a ", "'a", "a'", "\x01"})
        EXPECT_FALSE(EnvFile::canHold(QString::fromUtf8(refused))) << refused;
}

} // namespace

namespace {

struct HandWrittenCase
{
    const char *name;
    const char *text;
    const char *expected;
};

// Files written by hand with other line breaks: set splits lines where parse
// does, so it never swallows a foreign line nor leaves a stale one to win;
// every other key reads back unchanged and a second set changes nothing.
TEST(EnvFileSet, HandWrittenFiles)
{
    const QString key = QStringLiteral("GEMINI_API_KEY");
    const Values values{{key, QStringLiteral("new")}};
    // set splits wherever parse does, so the key after a form feed is rewritten too. After a final
    // separator other than a line feed, a "\n" is added before the appended line, and a trailing
    // run like "\f\v\f" shrinks to its first separator.
    const QList<HandWrittenCase> cases{
        {"lone carriage return", "GEMINI_API_KEY=old\rOTHER=1\n", "GEMINI_API_KEY=new\rOTHER=1\n"},
        {"form feed inside a line", "GEMINI_API_KEY=old\nX=1\fGEMINI_API_KEY=stale\n",
         "GEMINI_API_KEY=new\nX=1\fGEMINI_API_KEY=new\n"},
        {"CRLF file", "A=1\r\nGEMINI_API_KEY=old\r\n# c\r\n",
         "A=1\r\nGEMINI_API_KEY=new\r\n# c\r\n"},
        {"unicode line breaks", "GEMINI_API_KEY=old\u2028B=2\u0085C=3\vD=4\u2029E=5",
         "GEMINI_API_KEY=new\u2028B=2\u0085C=3\vD=4\u2029E=5\n"},
        {"last line ends in a carriage return", "B=1\rGEMINI_API_KEY=old\r",
         "B=1\rGEMINI_API_KEY=new\r\n"},
        {"appended after a form feed", "B=1\f", "B=1\f\nGEMINI_API_KEY=new\n"},
        {"appended after a commented form feed", "# Gemini\f", "# Gemini\f\nGEMINI_API_KEY=new\n"},
        {"appended after a vertical tab", "B=1\v", "B=1\v\nGEMINI_API_KEY=new\n"},
        {"appended after a next line", "B=1\u0085", "B=1\u0085\nGEMINI_API_KEY=new\n"},
        {"appended after a line separator", "B=1\u2028", "B=1\u2028\nGEMINI_API_KEY=new\n"},
        {"appended after a paragraph separator", "B=1\u2029", "B=1\u2029\nGEMINI_API_KEY=new\n"},
        {"appended after a carriage return", "B=1\r", "B=1\r\nGEMINI_API_KEY=new\n"},
        {"appended after a form feed and blank lines", "B=1\f\v\f", "B=1\f\nGEMINI_API_KEY=new\n"},
    };
    for (const HandWrittenCase &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString result = EnvFile::set(text, values);
        EXPECT_EQ(result.toStdString(), c.expected) << c.name;

        const Values before = EnvFile::parse(text);
        const Values after = EnvFile::parse(result);
        EXPECT_EQ(after.value(key), QStringLiteral("new")) << c.name;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (it.key() != key) {
                EXPECT_EQ(after.value(it.key()), it.value()) << c.name;
            }
        }
        // The count grows by one only when the key was not there before.
        EXPECT_EQ(after.size(), before.size() + (before.contains(key) ? 0 : 1)) << c.name;
        EXPECT_EQ(EnvFile::set(result, values), result) << c.name;
        // A reader that splits at line feeds only sees the new key's line.
        if (!before.contains(key)) {
            // An appended key is always preceded by an inserted line feed, so its line is an exact
            // segment here.
            EXPECT_TRUE(result.split(u'\n').contains(key + QStringLiteral("=new"))) << c.name;
        }
    }
}

} // namespace

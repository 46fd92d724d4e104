/*
 * Checks the TOML helpers. Toml::string writes a double-quoted basic string with escapes,
 * canHoldInComment decides whether text may stand after a "#" on one line, and unescaped reverses
 * string's body so the two round-trip.
 */
#include "engine/editors/Toml.h"

#include <utility>

#include <QList>

#include <gtest/gtest.h>

namespace {

// Basic strings escape what would end them or the line; comments refuse it.
TEST(Toml, BasicStringsAndComments)
{
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("gpt-5.6-sol"), QStringLiteral("\"gpt-5.6-sol\"")},
        {QStringLiteral("grok-4.7（qorvex）"), QStringLiteral("\"grok-4.7（qorvex）\"")},
        {QStringLiteral("a\"b\\c"), QStringLiteral("\"a\\\"b\\\\c\"")},
        {QStringLiteral("a\nb\r\tc\b\f"), QStringLiteral("\"a\\nb\\r\\tc\\b\\f\"")},
        {QString::fromUtf8("\x01\x7f"), QStringLiteral("\"\\u0001\\u007f\"")},
        {QString(), QStringLiteral("\"\"")},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(Toml::string(text), expected) << qPrintable(text);

    // Tabs, quotes and backslashes may stay in a comment; a newline, a carriage return or DEL may
    // not.
    EXPECT_TRUE(Toml::canHoldInComment(QStringLiteral("https://relay.example\t\"x\\y")));
    EXPECT_FALSE(Toml::canHoldInComment(QStringLiteral("https://a\n[x]")));
    EXPECT_FALSE(Toml::canHoldInComment(QStringLiteral("https://a\rb")));
    EXPECT_FALSE(Toml::canHoldInComment(QString::fromUtf8("a\x7f")));
}

// Reading a basic string back gives the text written; escapes TOML does not
// know stay as written.
TEST(Toml, UnescapedReadsBasicStringsBack)
{
    for (const QString &text :
         {QStringLiteral("qx-\"\\\n[x]"), QStringLiteral("a\nb\r\tc\b\f"),
          QString::fromUtf8("\x01\x7f"), QStringLiteral("密钥🔑"), QString()}) {
        const QString quoted = Toml::string(text);
        // mid strips the surrounding quotes, so only the body goes through unescaped.
        EXPECT_EQ(Toml::unescaped(quoted.mid(1, quoted.size() - 2)), text) << qPrintable(text);
    }
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("\\u00e9\\U0001F511"), QStringLiteral("é🔑")},
        {QStringLiteral("\\x41\\u12"), QStringLiteral("\\x41\\u12")},
        {QStringLiteral("\\uD800\\U00110000"), QStringLiteral("\\uD800\\U00110000")},
        {QStringLiteral("ends in \\"), QStringLiteral("ends in \\")},
    };
    for (const auto &[body, expected] : cases)
        EXPECT_EQ(Toml::unescaped(body), expected) << qPrintable(body);
}

} // namespace

/*
 * Checks that Toml::string wraps any text in double quotes, escaping quotes, backslashes, line
 * breaks and other control characters while passing non-ASCII text through unchanged, and that
 * Toml::canHoldInComment accepts tabs, quotes and backslashes but refuses line breaks and DEL.
 */
#include "engine/Toml.h"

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

    EXPECT_TRUE(Toml::canHoldInComment(QStringLiteral("https://relay.example\t\"x\\y")));
    EXPECT_FALSE(Toml::canHoldInComment(QStringLiteral("https://a\n[x]")));
    EXPECT_FALSE(Toml::canHoldInComment(QStringLiteral("https://a\rb")));
    EXPECT_FALSE(Toml::canHoldInComment(QString::fromUtf8("a\x7f")));
}

} // namespace

#include "engine/catalogue/Format.h"
#include "engine/catalogue/Settings.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Lengths count user-perceived characters: 12 stay, 13 are masked to 5 + "..." + 4.
TEST(MaskKey, CountsGraphemeClusters)
{
    EXPECT_EQ(maskKey(QStringLiteral("abcdefghijkl")), QStringLiteral("abcdefghijkl"));
    EXPECT_EQ(maskKey(QStringLiteral("abcdefghijklm")), QStringLiteral("abcde...jklm"));
    EXPECT_EQ(maskKey(QString()), QString());

    // Twelve emoji with skin-tone modifiers are twelve characters (48 UTF-16 units).
    const QString wide = QString::fromUtf8("👍🏽").repeated(12);
    EXPECT_EQ(maskKey(wide), wide);
    // Thirteen: the cut never splits a cluster.
    const QString cjk = QString::fromUtf8("密钥一二三四五六七八九十尾");
    EXPECT_EQ(maskKey(cjk), QString::fromUtf8("密钥一二三...八九十尾"));
    EXPECT_EQ(maskKey(QString::fromUtf8("👍🏽").repeated(13)),
              QString::fromUtf8("👍🏽").repeated(5) + QStringLiteral("...") +
                  QString::fromUtf8("👍🏽").repeated(4));
}

TEST(Money, TwoDecimals)
{
    EXPECT_EQ(money(23.47), QStringLiteral("$23.47"));
    EXPECT_EQ(money(0), QStringLiteral("$0.00"));
    EXPECT_EQ(money(1.005e3), QStringLiteral("$1005.00"));
    EXPECT_EQ(money(-2.5), QStringLiteral("$-2.50"));
}

TEST(Timestamp, FourteenDigitsOfLocalTime)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}$")).match(timestamp()).hasMatch());
}

// QORVEX_SITE is taken verbatim when present, even empty; absent gives the built-in address.
TEST(Site, EnvironmentValueWinsVerbatim)
{
    EXPECT_EQ(siteFrom(std::nullopt), defaultSite());
    EXPECT_EQ(siteFrom(QString()), QString());
    EXPECT_EQ(siteFrom(QStringLiteral(" http://x/ ")), QStringLiteral(" http://x/ "));
    EXPECT_TRUE(defaultSite().startsWith(QStringLiteral("https://")));
    EXPECT_FALSE(defaultSite().endsWith(u'/'));
    EXPECT_EQ(SITE(), defaultSite()); // the test runner unsets QORVEX_SITE
}

} // namespace

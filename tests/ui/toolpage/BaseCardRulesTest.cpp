#include "ui/toolpage/BaseCard.h"

#include <gtest/gtest.h>

#include "engine/catalogue/Settings.h"

// The hint of every tool: the example is the built-in site address.
TEST(BaseCardRulesTest, HintPerTool)
{
    const QString site = defaultSite();
    const QString root = QStringLiteral("填站点根地址即可（例如 ") + site;
    const QString anthropic = QStringLiteral("填兼容 Anthropic Messages 协议的地址（例如 ") + site;
    EXPECT_EQ(BaseCard::hint(Tool::claudeCode),
              root + QStringLiteral("），不要加 /v1 或 /anthropic。"));
    EXPECT_EQ(BaseCard::hint(Tool::claudeDesktop),
              root + QStringLiteral("），不要加 /v1 或 /anthropic。"));
    EXPECT_EQ(BaseCard::hint(Tool::codex), root + QStringLiteral("），不要加 /v1。"));
    EXPECT_EQ(BaseCard::hint(Tool::geminiCli),
              root + QStringLiteral("），不要加 /v1 或 /v1beta。"));
    EXPECT_EQ(BaseCard::hint(Tool::grokBuild), root + QStringLiteral("），工具箱会自动加上 /v1。"));
    EXPECT_EQ(BaseCard::hint(Tool::qwenCode), root + QStringLiteral("），工具箱会自动加上 /v1。"));
    EXPECT_EQ(BaseCard::hint(Tool::deepseekHarness),
              anthropic + QStringLiteral("），不要加 /v1。"));
    EXPECT_EQ(BaseCard::hint(Tool::minimaxCode), anthropic + QStringLiteral("），不要加 /v1。"));
}

// A chip is selected by the normalised field, so protocol paths still match
// and an invalid address selects nothing.
TEST(BaseCardRulesTest, ChipSelectionNormalisesTheField)
{
    const QString chip = QStringLiteral("https://hk.example.com");
    EXPECT_TRUE(BaseCard::selects(QStringLiteral("https://hk.example.com"), chip));
    EXPECT_TRUE(BaseCard::selects(QStringLiteral("https://hk.example.com/v1/"), chip));
    EXPECT_FALSE(BaseCard::selects(QStringLiteral("hk.example.com"), chip));
    EXPECT_FALSE(BaseCard::selects(QStringLiteral("https://hk.example.com.evil"), chip));
    EXPECT_FALSE(BaseCard::selects(QString(), chip));
}

// Choices show unless there are no endpoints and the default is the site.
TEST(BaseCardRulesTest, ChoicesOfferedUnlessOnlyTheSite)
{
    EXPECT_FALSE(BaseCard::offersChoices(SITE(), {}));
    EXPECT_TRUE(BaseCard::offersChoices(QStringLiteral("https://other.example.com"), {}));
    EXPECT_TRUE(BaseCard::offersChoices(
        SITE(), {Endpoint{QStringLiteral("HK"), QStringLiteral("https://hk.example.com"), {}}}));
}

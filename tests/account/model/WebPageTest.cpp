/*
 * Checks the fixed table behind WebPages. For each page in allCases order, the raw value
 * round-trips through fromRawValue, and the title, path, symbol, login need and address match the
 * table.
 */
#include "account/model/WebPage.h"

#include <gtest/gtest.h>

#include "engine/catalogue/Settings.h"

namespace {

// The four pages in order with their fixed facts; only the account pages need a login.
TEST(WebPage, Facts)
{
    struct Row
    {
        WebPage page;
        const char *raw;
        QString title;
        const char *path;
        const char *symbol;
        bool needsAuth;
    };
    // Rows follow allCases order, so reordering the case list fails the index check below even
    // when every fact still matches.
    const std::vector<Row> rows{
        {WebPage::purchase, "purchase", QStringLiteral("充值"), "/purchase", "yensign.circle",
         true},
        {WebPage::orders, "orders", QStringLiteral("我的订单"), "/orders", "doc.text", true},
        {WebPage::docs, "docs", QStringLiteral("接入文档"), "/docs/", "book", false},
        {WebPage::contact, "contact", QStringLiteral("联系客服"), "/contact/",
         "bubble.left.and.bubble.right", false},
    };
    ASSERT_EQ(WebPages::allCases.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        EXPECT_EQ(WebPages::allCases[i], row.page);
        EXPECT_EQ(WebPages::rawValue(row.page), QString::fromUtf8(row.raw));
        EXPECT_EQ(WebPages::fromRawValue(QString::fromUtf8(row.raw)), row.page);
        EXPECT_EQ(WebPages::title(row.page), row.title);
        EXPECT_EQ(WebPages::path(row.page), QString::fromUtf8(row.path));
        EXPECT_EQ(WebPages::symbol(row.page), QString::fromUtf8(row.symbol));
        EXPECT_EQ(WebPages::needsAuth(row.page), row.needsAuth);
        // The address is SITE() with the path appended unchanged, so the trailing slashes of the
        // docs and contact paths survive.
        EXPECT_EQ(WebPages::address(row.page), SITE() + QString::fromUtf8(row.path));
    }
    // Raw values match case-sensitively, so a capitalised name gives no page.
    EXPECT_FALSE(WebPages::fromRawValue(QStringLiteral("Docs")).has_value());
}

} // namespace

/*
 * Maps each WebPage to its stored name, shown title, site path, symbol name and whether it needs a
 * login. fromRawValue inverts rawValue by scanning allCases. The switches return empty text for a
 * value outside the enum.
 */
#include "account/model/WebPage.h"

#include "engine/catalogue/Settings.h"

namespace WebPages {

QString rawValue(WebPage page)
{
    switch (page) {
    case WebPage::purchase:
        return QStringLiteral("purchase");
    case WebPage::orders:
        return QStringLiteral("orders");
    case WebPage::docs:
        return QStringLiteral("docs");
    case WebPage::contact:
        return QStringLiteral("contact");
    }
    return {};
}

std::optional<WebPage> fromRawValue(const QString &raw)
{
    // The comparison is exact and case-sensitive; unknown or empty text gives nothing.
    for (WebPage page : allCases) {
        if (rawValue(page) == raw)
            return page;
    }
    return std::nullopt;
}

QString title(WebPage page)
{
    switch (page) {
    case WebPage::purchase:
        return QStringLiteral("充值");
    case WebPage::orders:
        return QStringLiteral("我的订单");
    case WebPage::docs:
        return QStringLiteral("接入文档");
    case WebPage::contact:
        return QStringLiteral("联系客服");
    }
    return {};
}

QString path(WebPage page)
{
    switch (page) {
    case WebPage::purchase:
        return QStringLiteral("/purchase");
    case WebPage::orders:
        return QStringLiteral("/orders");
    case WebPage::docs:
        // docs and contact end in "/" while purchase and orders do not. The address uses the path
        // exactly as written here.
        return QStringLiteral("/docs/");
    case WebPage::contact:
        return QStringLiteral("/contact/");
    }
    return {};
}

QString symbol(WebPage page)
{
    switch (page) {
    case WebPage::purchase:
        return QStringLiteral("yensign.circle");
    case WebPage::orders:
        return QStringLiteral("doc.text");
    case WebPage::docs:
        return QStringLiteral("book");
    case WebPage::contact:
        return QStringLiteral("bubble.left.and.bubble.right");
    }
    return {};
}

bool needsAuth(WebPage page)
{
    // Only purchase and orders count as account pages; docs and contact open without a login.
    return page == WebPage::purchase || page == WebPage::orders;
}

QString address(WebPage page)
{
    // Plain concatenation: every path starts with "/", so a SITE ending in "/" would produce a
    // double slash.
    return SITE() + path(page);
}

} // namespace WebPages

#pragma once

#include <array>
#include <optional>

#include <QHashFunctions>
#include <QString>

// The four pages of the service's web site shown inside the window.
enum class WebPage
{
    purchase,
    orders,
    docs,
    contact,
};

namespace WebPages {

inline constexpr std::array<WebPage, 4> allCases{WebPage::purchase, WebPage::orders, WebPage::docs,
                                                 WebPage::contact};

QString rawValue(WebPage page);
std::optional<WebPage> fromRawValue(const QString &raw);

QString title(WebPage page);
// Appended to SITE directly: the site root, not the API path.
QString path(WebPage page);
QString symbol(WebPage page);
// The account pages: they need a login and get the login bridge.
bool needsAuth(WebPage page);
// SITE followed by the page's path.
QString address(WebPage page);

} // namespace WebPages

inline size_t qHash(WebPage page, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(page), seed);
}

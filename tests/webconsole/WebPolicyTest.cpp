#include "webconsole/WebPolicy.h"

#include <gtest/gtest.h>

namespace {

using WebPolicy::Navigation;
using WebPolicy::NewWindow;

// Web schemes stay in the view whatever the host or the click; local schemes
// are refused even when clicked; other schemes go to the desktop only from a
// user's click in the main frame.
TEST(WebPolicy, NavigationTable)
{
    struct Case
    {
        const char *url;
        bool userClick;
        Navigation expected;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/orders", false, Navigation::allow},
        {"https://elsewhere.example/pay", false, Navigation::allow},
        {"HTTPS://SITE.EXAMPLE/", false, Navigation::allow},
        {"about:blank", false, Navigation::allow},
        {"blob:https://site.example/7c2c4f1e", false, Navigation::allow},
        {"data:text/html,<p>x</p>", false, Navigation::allow},
        {"mailto:support@example.com", true, Navigation::handOn},
        {"mailto:support@example.com", false, Navigation::refuse},
        {"weixin://dl/chat", true, Navigation::handOn},
        {"alipays://platformapi/startapp", false, Navigation::refuse},
        {"file:///etc/passwd", true, Navigation::refuse},
        {"file:///etc/passwd", false, Navigation::refuse},
        {"FILE:///home/user/.ssh/id_rsa", true, Navigation::refuse},
        {"filesystem:http://site.example/temporary/x", true, Navigation::refuse},
        {"qrc:/index.html", true, Navigation::refuse},
        {"chrome://settings", true, Navigation::refuse},
        {"view-source:http://site.example/", true, Navigation::refuse},
        {"javascript:alert(1)", true, Navigation::refuse},
        {"", true, Navigation::refuse},
        {"no-scheme/path", true, Navigation::refuse},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WebPolicy::navigation(QUrl(QString::fromUtf8(c.url)), c.userClick), c.expected)
            << c.url << (c.userClick ? " clicked" : " by script");
    }
}

// External http(s) links open in the browser only when the user activated
// them; everything else of http(s) loads inside. Other schemes follow the
// navigation rule; nothing opens a second view.
TEST(WebPolicy, NewWindowTable)
{
    const QUrl site(QStringLiteral("https://site.example"));
    struct Case
    {
        const char *url;
        bool user;
        NewWindow expected;
    };
    const Case cases[] = {
        {"https://other.example/x", true, NewWindow::openInBrowser},
        {"http://other.example/x", true, NewWindow::openInBrowser},
        {"https://other.example/x", false, NewWindow::loadInside},
        {"https://site.example/orders", true, NewWindow::loadInside},
        {"http://site.example:8443/orders", true, NewWindow::loadInside},
        {"https://sub.site.example/x", true, NewWindow::openInBrowser},
        {"mailto:support@example.com", true, NewWindow::handOn},
        {"mailto:support@example.com", false, NewWindow::ignore},
        {"file:///etc/passwd", true, NewWindow::ignore},
        {"about:blank", true, NewWindow::ignore},
        {"data:text/html,x", true, NewWindow::ignore},
        {"", true, NewWindow::ignore},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WebPolicy::newWindow(QUrl(QString::fromUtf8(c.url)), c.user, site), c.expected)
            << c.url << (c.user ? " by the user" : " by script");
    }
    // A site without a host: every http(s) host counts as external.
    EXPECT_EQ(WebPolicy::newWindow(QUrl(QStringLiteral("https://site.example/")), true,
                                   QUrl(QStringLiteral("not a site"))),
              NewWindow::openInBrowser);
}

} // namespace

#include "account/model/LoginBridge.h"

#include <memory>
#include <ostream>
#include <string>

#include <QStringList>
#include <QUrl>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include "tests/webconsole/webengine/WebTestEnvironment.h"
#include "webconsole/WebContainer.h"
#include "webconsole/WebDataStore.h"

// Every road by which a page can move the web view, or one of its frames, to
// another origin, taken from a page of the site with the login bridge
// installed. Each road is taken towards the site itself, towards the site's
// service under its other host name (only the host differs) and towards
// another service on the same host (only the port differs). Only the site
// ends up holding the session.
namespace {

using WebTest::evaluate;

const QStringList sessionMembers{QStringLiteral("auth_token"),
                                 QStringLiteral("qorvex_toolbox_token"),
                                 QStringLiteral("auth_user")};

enum class Destination
{
    site,
    otherHost,
    otherPort,
};

QString originOf(Destination destination)
{
    switch (destination) {
    case Destination::site:
        return WebTest::site().url();
    case Destination::otherHost:
        return QStringLiteral("http://localhost:") + QString::number(WebTest::site().port());
    case Destination::otherPort:
        return WebTest::other().url();
    }
    return {};
}

// The session members a fresh page of the origin finds in its local storage,
// comma-separated; the storage is emptied afterwards.
std::string takeSessionMembers(const QString &origin)
{
    QWebEnginePage page(WebDataStore::instance().profile());
    page.load(QUrl(origin + QStringLiteral("/web/storage")));
    if (!WebTest::waitForLoad(&page)) {
        ADD_FAILURE() << "no storage page at " << origin.toStdString();
        return "(storage not read)";
    }
    const QStringList found =
        evaluate(&page, QStringLiteral("['") + sessionMembers.join(QStringLiteral("','")) +
                            QStringLiteral("'].filter(k => localStorage.getItem(k) !== null)"))
            .toStringList();
    evaluate(&page, QStringLiteral("localStorage.clear()"));
    return found.join(u',').toStdString();
}

Session session()
{
    return Session{QStringLiteral("token-for-the-site-only"), QStringLiteral("refresh"),
                   QStringLiteral("user@example.com")};
}

// A web view with the login, shown, starting at the address.
std::unique_ptr<WebContainer> openWithLogin(const QUrl &address)
{
    auto container = std::make_unique<WebContainer>(
        address, session(),
        QJsonObject{{QStringLiteral("email"), QStringLiteral("user@example.com")}}, nullptr,
        std::function<void()>());
    container->resize(800, 600);
    container->show();
    return container;
}

bool sameDocument(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port() &&
           a.path() == b.path();
}

struct Road
{
    const char *name;
    // Where the view starts on the site; %1 is the landing address, encoded.
    const char *start;
    // What the start page does once loaded: a script, or a user's click on
    // the element; neither when the start page moves on by itself.
    const char *script = nullptr;
    const char *click = nullptr;
    // The landing loads in a frame; the main frame stays on the site.
    bool inFrame = false;
};

void PrintTo(const Road &road, std::ostream *out)
{
    *out << road.name;
}

const Road roads[] = {
    {"Redirect302", "/web/redirect?to=%1"},
    {"MetaRefresh", "/web/refresh?to=%1"},
    {"LocationAssignment", "/web/roads?to=%1", "location = document.getElementById('link').href"},
    {"WindowOpenWithoutClick", "/web/roads?to=%1",
     "window.open(document.getElementById('link').href)"},
    {"BlankFormSubmittedByScript", "/web/roads?to=%1",
     "document.getElementById('blankForm').submit()"},
    {"UserClickOnLink", "/web/roads?to=%1", nullptr, "link"},
    {"Iframe", "/web/frame?to=%1", nullptr, nullptr, true},
};

class LoginBridgeRoad : public ::testing::TestWithParam<Road>
{};

// Along the road the site's own documents get the session; the other host
// and the other port get none of its members.
TEST_P(LoginBridgeRoad, SessionReachesOnlyTheSiteOrigin)
{
    const Road &road = GetParam();
    for (const Destination destination :
         {Destination::site, Destination::otherHost, Destination::otherPort}) {
        const QString origin = originOf(destination);
        SCOPED_TRACE(origin.toStdString());
        takeSessionMembers(origin);

        const QUrl landing(origin + QStringLiteral("/web/storage"));
        const QString start =
            QString::fromUtf8(road.start)
                .arg(QString::fromLatin1(QUrl::toPercentEncoding(landing.toString())));
        const auto container = openWithLogin(QUrl(WebTest::site().url() + start));
        QWebEnginePage *page = container->coordinator();
        if (road.script || road.click) {
            ASSERT_TRUE(WebTest::waitForLoad(page));
            // The landing has to write the session again, were it allowed to.
            evaluate(page, QStringLiteral("localStorage.clear()"));
            if (road.script)
                evaluate(page, QString::fromUtf8(road.script));
            else
                WebTest::click(container->view(), QString::fromUtf8(road.click));
        }
        if (road.inFrame) {
            ASSERT_TRUE(WebTest::waitFor([&] {
                return evaluate(page, QStringLiteral("window.frameLoaded === true")).toBool();
            }));
        } else {
            ASSERT_TRUE(WebTest::waitFor([&] { return sameDocument(page->url(), landing); }))
                << page->url().toString().toStdString();
            ASSERT_TRUE(WebTest::waitFor([&] {
                return evaluate(page, QStringLiteral("document.readyState")) ==
                       QStringLiteral("complete");
            }));
        }

        const QString expected =
            destination == Destination::site ? sessionMembers.join(u',') : QString();
        EXPECT_EQ(takeSessionMembers(origin), expected.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, LoginBridgeRoad, ::testing::ValuesIn(roads),
                         [](const ::testing::TestParamInfo<Road> &row) {
                             return std::string(row.param.name);
                         });

// The site's own page has the session on its first load and again after a
// reload, also when the page had emptied its storage in between.
TEST(LoginBridge, SitePageKeepsTheSessionAcrossReloads)
{
    takeSessionMembers(WebTest::site().url());
    const auto container = openWithLogin(QUrl(WebTest::site().url() + QStringLiteral("/purchase")));
    QWebEnginePage *page = container->coordinator();
    ASSERT_TRUE(WebTest::waitForLoad(page));
    const QString present = QStringLiteral("['") + sessionMembers.join(QStringLiteral("','")) +
                            QStringLiteral("'].filter(k => localStorage.getItem(k) !== null)");
    EXPECT_EQ(evaluate(page, present).toStringList(), sessionMembers);
    EXPECT_EQ(evaluate(page, QStringLiteral("localStorage.getItem('auth_token')")),
              session().accessToken);

    evaluate(page, QStringLiteral("localStorage.clear()"));
    page->triggerAction(QWebEnginePage::Reload);
    ASSERT_TRUE(WebTest::waitForLoad(page));
    EXPECT_EQ(evaluate(page, present).toStringList(), sessionMembers);
    EXPECT_EQ(evaluate(page, QStringLiteral("localStorage.getItem('refresh_token')")), QVariant());
}

} // namespace

#include "webconsole/WebPageView.h"

#include <memory>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include "account/model/AppModel.h"
#include "account/stores/SessionStore.h"
#include "engine/catalogue/Settings.h"
#include "tests/webconsole/webengine/UrlRecorder.h"
#include "tests/webconsole/webengine/WebTestEnvironment.h"
#include "ui/login/LoginCard.h"
#include "ui/sidebar/Sidebar.h"
#include "ui/sidebar/SidebarRow.h"
#include "ui/vocabulary/AlertSheet.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/vocabulary/TextLabel.h"
#include "ui/window/RootView.h"
#include "ui/window/WebPageFactory.h"
#include "updater/Updater.h"
#include "webconsole/WebContainer.h"
#include "webconsole/WebDataStore.h"
#include "webconsole/WebState.h"

namespace {

using namespace std::chrono_literals;
using WebTest::evaluate;
using WebTest::whenShown;

// A model on a fresh home folder, talking to the stand-in site, and a page
// view of one page shown at window size.
class WebPageViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WebTest::site().clearRequests();
        model = std::make_unique<AppModel>(home.path());
        model->setWebLoginClearer(clearWebLogin);
    }
    void TearDown() override
    {
        view.reset();
        model.reset();
        SessionStore::save(std::nullopt);
    }

    void show(WebPage page)
    {
        view = std::make_unique<WebPageView>(page, *model);
        view->resize(1040, 720);
        view->show();
    }

    Session logIn()
    {
        const auto [access, refresh] = WebTest::site().issueTokens();
        Session session{access, refresh, WebTest::site().account().email};
        model->setSession(session);
        return session;
    }

    // Waits until the view shows a web view whose page has loaded.
    WebContainer *loadedContainer()
    {
        WebContainer *container = nullptr;
        if (!WebTest::waitFor([&] {
                container = view->container();
                return container && !container->coordinator()->isLoading() &&
                       container->coordinator()->url().isValid() &&
                       !container->coordinator()->title().isEmpty();
            }))
            return nullptr;
        return container;
    }

    QString subtitle() const
    {
        return view->findChild<TextLabel *>(QStringLiteral("pageSubtitle"))->text();
    }

    int keyRequests() const
    {
        return static_cast<int>(WebTest::site().requestsTo(QStringLiteral("/api/v1/keys")).size());
    }

    QTemporaryDir home;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<WebPageView> view;
};

// Logged out, an account page shows the login prompt with the login card and
// makes no web view; a login replaces it by a web view whose page holds the
// session's access token.
TEST_F(WebPageViewTest, AccountPageAsksForLoginThenCarriesIt)
{
    const bool engineStarted = WebDataStore::instance().started();
    show(WebPage::purchase);
    // The prompt alone does not start the web engine.
    EXPECT_EQ(WebDataStore::instance().started(), engineStarted);
    EXPECT_EQ(view->content(), WebPageView::Content::loginPrompt);
    EXPECT_EQ(view->container(), nullptr);
    EXPECT_NE(view->findChild<LoginCard *>(), nullptr);
    EXPECT_EQ(view->findChild<QWebEngineView *>(), nullptr);
    EXPECT_EQ(view->findChild<TextLabel *>(QStringLiteral("loginNote"))->text(),
              QStringLiteral("登录后可以直接在这里充值。"));

    const Session session = logIn();
    WebContainer *container = loadedContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(view->content(), WebPageView::Content::webView);
    EXPECT_EQ(view->findChild<LoginCard *>(), nullptr);
    EXPECT_EQ(container->coordinator()->scripts().find(WebContainer::bridgeScriptName()).size(), 1);
    EXPECT_EQ(evaluate(container->coordinator(), QStringLiteral("localStorage.auth_token")),
              session.accessToken);
    EXPECT_EQ(container->coordinator()->url().path(), QStringLiteral("/purchase"));
}

// The docs page never gets the bridge, yet a new token builds a new web view;
// logging out keeps the page (it needs no login) on a fresh profile.
TEST_F(WebPageViewTest, DocsPageRebuiltWhenTheTokenChanges)
{
    logIn();
    show(WebPage::docs);
    WebContainer *first = loadedContainer();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->coordinator()->scripts().toList().isEmpty());
    const QPointer<QWebEngineView> firstView = first->view();
    const QString identity = view->identity();

    logIn();
    ASSERT_TRUE(WebTest::waitFor([&] { return firstView.isNull(); }));
    WebContainer *second = loadedContainer();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->coordinator()->scripts().toList().isEmpty());
    EXPECT_NE(view->identity(), identity);
    EXPECT_TRUE(view->identity().startsWith(QStringLiteral("docs")));
    EXPECT_EQ(view->web()->view(), second->view());

    const QString folder = WebDataStore::instance().folder();
    const QPointer<QWebEngineView> secondView = second->view();
    model->logout();
    EXPECT_TRUE(secondView.isNull());
    WebContainer *third = loadedContainer();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(view->identity(), QStringLiteral("docs"));
    EXPECT_NE(WebDataStore::instance().folder(), folder);
}

// The header's second line shows the page's address until the document has
// a title; back is disabled on the first page and goes back after a second
// one; open in browser hands the current address to the browser.
TEST_F(WebPageViewTest, HeaderFollowsThePage)
{
    WebTest::site().script(
        "GET", QStringLiteral("/contact/"),
        StandInService::Reply::raw(200, "<html><head><title>联系我们</title></head></html>")
            .after(600ms),
        1);
    show(WebPage::contact);
    EXPECT_EQ(subtitle(), SITE() + QStringLiteral("/contact/"));
    auto *back = view->findChild<StyledButton *>(QStringLiteral("backButton"));
    EXPECT_FALSE(back->isEnabled());
    EXPECT_EQ(back->toolTip(), QStringLiteral("后退"));
    ASSERT_TRUE(WebTest::waitFor([&] { return subtitle() == QStringLiteral("联系我们"); }));
    EXPECT_FALSE(back->isEnabled());

    WebContainer *container = view->container();
    container->coordinator()->load(QUrl(SITE() + QStringLiteral("/docs/")));
    ASSERT_TRUE(WebTest::waitFor([&] { return subtitle() == QStringLiteral("接入文档"); }));
    ASSERT_TRUE(WebTest::waitFor([&] { return back->isEnabled(); }));
    back->click();
    ASSERT_TRUE(WebTest::waitFor([&] { return subtitle() == QStringLiteral("联系我们"); }));

    UrlRecorder desktop;
    view->findChild<StyledButton *>(QStringLiteral("openInBrowserButton"))->click();
    EXPECT_EQ(desktop.opened(), QList<QUrl>{QUrl(SITE() + QStringLiteral("/contact/"))});
}

// A finished load of the orders or of a payment result loads the keys; other
// pages do not.
TEST_F(WebPageViewTest, OrdersAndPaymentResultLoadTheKeys)
{
    logIn();
    show(WebPage::docs);
    WebContainer *container = loadedContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(keyRequests(), 0);
    int expected = 0;
    for (const char *path : {"/orders", "/payment/result?order=42", "/contact/"}) {
        const bool loadsKeys = QByteArray(path) != "/contact/";
        container->coordinator()->load(QUrl(SITE() + QString::fromUtf8(path)));
        ASSERT_TRUE(WebTest::waitForLoad(container->coordinator())) << path;
        expected += loadsKeys ? 1 : 0;
        EXPECT_TRUE(WebTest::waitFor([&] { return keyRequests() == expected; }, 3s)) << path;
    }
    QTest::qWait(200);
    EXPECT_EQ(keyRequests(), 2);
}

// Showing an account page refreshes the account, every time it is shown; the
// other pages do not.
TEST_F(WebPageViewTest, AccountPageRefreshesTheAccountWhenShown)
{
    logIn();
    show(WebPage::contact);
    ASSERT_NE(loadedContainer(), nullptr);
    EXPECT_EQ(keyRequests(), 0);

    show(WebPage::purchase);
    EXPECT_TRUE(WebTest::waitFor([&] { return keyRequests() == 1; }, 3s));
    view->hide();
    view->show();
    EXPECT_TRUE(WebTest::waitFor([&] { return keyRequests() == 2; }, 3s));
}

// Renders the login prompt and the docs page as the window shows them, for a
// person to look at.
TEST_F(WebPageViewTest, RenderLoginPromptAndDocsPage)
{
    const QString folder = QStringLiteral(QORVEX_RENDER_DIR);
    QDir().mkpath(folder);
    show(WebPage::orders);
    QTest::qWait(200);
    EXPECT_TRUE(view->grab().toImage().save(folder + QStringLiteral("/web-page-login.png")));

    view.reset();
    logIn();
    show(WebPage::docs);
    ASSERT_NE(loadedContainer(), nullptr);
    QTest::qWait(300);
    EXPECT_TRUE(view->grab().toImage().save(folder + QStringLiteral("/web-page-docs.png")));
}

// A page's dialog shows when the session ends (the logout replaces the web
// view) or when the page is left (its view goes): the dialog closes as
// cancelled, the page goes once the engine's call is over, and nothing
// crashes; for confirm, alert and prompt alike.
TEST_F(WebPageViewTest, DialogClosesWhenItsPageGoes)
{
    struct Call
    {
        const char *script;
        const char *sheet;
    };
    const Call calls[] = {{"confirm('确认支付？')", "webConfirm"},
                          {"alert('确认支付？')", "webAlert"},
                          {"prompt('确认支付？', '')", "webPrompt"}};
    for (const bool logout : {true, false}) {
        for (const Call &call : calls) {
            const std::string road =
                std::string(call.sheet) + (logout ? ", logout" : ", page left");
            logIn();
            show(WebPage::orders);
            WebContainer *container = loadedContainer();
            ASSERT_NE(container, nullptr) << road;
            const QPointer<WebCoordinator> page = container->coordinator();
            bool shown = false;
            whenShown(QString::fromUtf8(call.sheet), [&](AlertSheet *) {
                shown = true;
                if (logout)
                    model->logout();
                else
                    view.reset();
            });
            evaluate(page, QStringLiteral("setTimeout(() => %1, 300); true")
                               .arg(QString::fromUtf8(call.script)));
            ASSERT_TRUE(WebTest::waitFor([&] { return shown && !page; }, 20s)) << road;
            EXPECT_EQ(WebTest::openSheets(), 0) << road;
            if (logout) {
                EXPECT_EQ(view->content(), WebPageView::Content::loginPrompt) << road;
            }
            view.reset();
        }
    }
}

// In the window, a page that asks before it is left asks when another
// sidebar row is chosen, like its own links do: 留下 keeps the page, what
// was typed in it and the row; 离开 shows the other page. A page that does
// not ask is left at once.
TEST_F(WebPageViewTest, SidebarAsksBeforeLeavingAPageThatAsks)
{
    WebTest::site().script(
        "GET", QStringLiteral("/contact/"),
        StandInService::Reply::raw(
            200, QStringLiteral("<html><head><title>草稿</title></head><body>"
                                "<textarea id=\"draft\"></textarea><script>"
                                "addEventListener('beforeunload', e => { e.preventDefault();"
                                " e.returnValue = ''; });</script></body></html>")
                     .toUtf8()),
        10);
    WebPageFactory::setMaker(makeWebPageView);
    Updater updater;
    auto window = std::make_unique<RootView>(*model, updater);
    window->resize(1100, 760);
    window->show();
    model->setPage(Page::ofWeb(WebPage::contact));
    auto *contact = qobject_cast<WebPageView *>(window->currentPage());
    ASSERT_NE(contact, nullptr);
    WebContainer *container = nullptr;
    ASSERT_TRUE(WebTest::waitFor([&] {
        container = contact->container();
        return container && container->coordinator()->title() == QStringLiteral("草稿");
    }));
    ASSERT_TRUE(WebTest::interact(container->view(), QStringLiteral("draft")));
    QTest::keyClicks(container->view()->focusProxy(), QStringLiteral("typed"));
    ASSERT_TRUE(WebTest::waitFor([&] {
        return evaluate(container->coordinator(),
                        QStringLiteral("document.getElementById('draft').value")) ==
               QStringLiteral("typed");
    }));
    auto *sidebar = window->findChild<Sidebar *>();
    SidebarRow *docs = sidebar->row(Page::ofWeb(WebPage::docs));

    int asked = 0;
    whenShown(QStringLiteral("webLeave"), [&](AlertSheet *) {
        ++asked;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    docs->click();
    ASSERT_TRUE(WebTest::waitFor([&] { return asked == 1; }));
    QTest::qWait(300);
    EXPECT_EQ(model->page(), Page::ofWeb(WebPage::contact));
    EXPECT_EQ(window->currentPage(), contact);
    EXPECT_TRUE(sidebar->row(Page::ofWeb(WebPage::contact))->isSelected());
    EXPECT_EQ(evaluate(container->coordinator(),
                       QStringLiteral("document.getElementById('draft').value")),
              QStringLiteral("typed"));

    whenShown(QStringLiteral("webLeave"), [&](AlertSheet *sheet) {
        ++asked;
        sheet->findChild<QAbstractButton *>(QStringLiteral("leaveButton"))->click();
    });
    docs->click();
    ASSERT_TRUE(WebTest::waitFor([&] { return model->page() == Page::ofWeb(WebPage::docs); }));
    EXPECT_EQ(asked, 2);

    auto *docsView = qobject_cast<WebPageView *>(window->currentPage());
    ASSERT_NE(docsView, nullptr);
    ASSERT_TRUE(WebTest::waitFor([&] {
        return docsView->container() && !docsView->container()->coordinator()->isLoading() &&
               !docsView->container()->coordinator()->title().isEmpty();
    }));
    sidebar->row(Page::keys())->click();
    EXPECT_TRUE(WebTest::waitFor([&] { return model->page() == Page::keys(); }));
    EXPECT_EQ(asked, 2);

    window.reset();
    WebPageFactory::setMaker({});
    WebTest::site().clearScripts();
}

} // namespace

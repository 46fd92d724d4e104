#include "webconsole/WebDataStore.h"

#include <memory>

#include <QDir>
#include <QFile>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include "account/stores/WebDataFolder.h"
#include "tests/webconsole/webengine/WebTestEnvironment.h"
#include "webconsole/WebContainer.h"
#include "webconsole/WebState.h"

namespace {

using WebTest::evaluate;

// A bare container on an address, without login or state.
std::unique_ptr<WebContainer> open(const QString &address)
{
    auto container = std::make_unique<WebContainer>(QUrl(address), std::nullopt, std::nullopt,
                                                    nullptr, std::function<void()>());
    container->resize(800, 600);
    container->show();
    return container;
}

std::unique_ptr<WebContainer> openLoaded(const QString &address)
{
    auto container = std::make_unique<WebContainer>(QUrl(address), std::nullopt, std::nullopt,
                                                    nullptr, std::function<void()>());
    bool loaded = false;
    QObject::connect(container->coordinator(), &QWebEnginePage::loadFinished,
                     [&](bool ok) { loaded = ok; });
    container->resize(800, 600);
    container->show();
    EXPECT_TRUE(WebTest::waitFor([&] { return loaded; })) << address.toStdString();
    return container;
}

// What a fresh page of an origin finds: its local and session storage and
// its cookies.
struct Found
{
    QString local;
    QString session;
    QString cookie;
};

Found whatPageFinds(const QString &origin)
{
    const auto container = openLoaded(origin + QStringLiteral("/web/storage"));
    QWebEnginePage *page = container->coordinator();
    return {
        evaluate(page, QStringLiteral("String(localStorage.getItem('web_login'))")).toString(),
        evaluate(page, QStringLiteral("String(sessionStorage.getItem('web_login'))")).toString(),
        evaluate(page, QStringLiteral("document.cookie")).toString()};
}

// The engine does not start for the login prompt or the store itself: only
// the first page asks for the profile, whose folder lies under the
// application's folder. Clearing then with no page alive removes what
// earlier runs stored without starting the engine.
TEST(WebDataStore, ProfileMadeOnFirstUseAndClearedWithoutEngine)
{
    WebDataStore &store = WebDataStore::instance();
    if (store.started())
        GTEST_SKIP() << "an earlier test in this process started the engine";

    const QString earlier = WebDataStore::rootFolder() + QStringLiteral("/1/Storage");
    ASSERT_TRUE(QDir().mkpath(earlier));
    // The engine's own folders of earlier runs' profiles go with them.
    const QString engineEarlier = webEngineFolder() + u'/' + webProfileName(1);
    const QString notOurs = webEngineFolder() + QStringLiteral("/Default");
    ASSERT_TRUE(QDir().mkpath(engineEarlier));
    ASSERT_TRUE(QDir().mkpath(notOurs));
    clearWebLogin();
    EXPECT_FALSE(store.started());
    EXPECT_FALSE(QDir(earlier).exists());
    EXPECT_FALSE(QDir(engineEarlier).exists());
    EXPECT_TRUE(QDir(notOurs).exists());

    const auto container = open(WebTest::site().url() + QStringLiteral("/docs/"));
    ASSERT_TRUE(store.started());
    EXPECT_TRUE(store.folder().startsWith(WebDataStore::rootFolder() + u'/'));
    EXPECT_EQ(store.profile()->persistentStoragePath(),
              store.folder() + QStringLiteral("/Storage"));
    EXPECT_FALSE(store.profile()->isOffTheRecord());
    EXPECT_EQ(container->coordinator()->profile(), store.profile());
}

// Cookies, local storage and session storage of two origins are written and
// seen by new pages; after clearWebLogin() no new page finds any of them and
// the old profile's folder is gone.
TEST(WebDataStore, ClearRemovesCookiesAndStorageOfEveryOrigin)
{
    WebDataStore &store = WebDataStore::instance();
    const QStringList origins{WebTest::site().url(), WebTest::otherURL()};
    {
        std::vector<std::unique_ptr<WebContainer>> writers;
        for (const QString &origin : origins)
            writers.push_back(openLoaded(origin + QStringLiteral("/web/set")));
        for (const auto &writer : writers) {
            EXPECT_EQ(evaluate(writer->coordinator(),
                               QStringLiteral("sessionStorage.getItem('web_login')"))
                          .toString(),
                      QStringLiteral("session"));
        }
    }
    for (const QString &origin : origins) {
        const Found before = whatPageFinds(origin);
        EXPECT_EQ(before.local, QStringLiteral("local")) << origin.toStdString();
        EXPECT_EQ(before.cookie, QStringLiteral("web_login=cookie")) << origin.toStdString();
    }

    // A page still open while clearing drops its view, as the page views do.
    std::unique_ptr<WebContainer> open = openLoaded(origins.first() + QStringLiteral("/docs/"));
    const auto dropOnRetire =
        QObject::connect(&store, &WebDataStore::retiring, [&] { open.reset(); });
    const QString oldFolder = store.folder();
    const QString oldEngineFolder = webEngineFolder() + u'/' + store.profile()->storageName();
    QString retiredFolder;
    const auto onRetired = QObject::connect(&store, &WebDataStore::retired,
                                            [&](const QString &folder) { retiredFolder = folder; });
    clearWebLogin();
    EXPECT_EQ(open, nullptr);
    ASSERT_TRUE(WebTest::waitFor([&] { return !retiredFolder.isEmpty(); }));
    EXPECT_EQ(retiredFolder, oldFolder);
    EXPECT_FALSE(QDir(oldFolder).exists());
    EXPECT_FALSE(QDir(oldEngineFolder).exists());
    QObject::disconnect(dropOnRetire);
    QObject::disconnect(onRetired);

    WebTest::site().clearRequests();
    for (const QString &origin : origins) {
        const Found after = whatPageFinds(origin);
        EXPECT_EQ(after.local, QStringLiteral("null")) << origin.toStdString();
        EXPECT_EQ(after.session, QStringLiteral("null")) << origin.toStdString();
        EXPECT_EQ(after.cookie, QString()) << origin.toStdString();
    }
    for (const auto &request : WebTest::site().requestsTo(QStringLiteral("/web/storage")))
        EXPECT_FALSE(request.header("Cookie").has_value());
    EXPECT_NE(store.folder(), oldFolder);
}

// Pages that are gone are not kept: after many pages opened and closed, the
// store tracks only the ones still open.
TEST(WebDataStore, ClosedPagesAreNotKept)
{
    WebDataStore &store = WebDataStore::instance();
    const auto kept = open(WebTest::site().url() + QStringLiteral("/docs/"));
    for (int i = 0; i < 10; ++i)
        open(WebTest::site().url() + QStringLiteral("/docs/"));
    EXPECT_TRUE(WebTest::waitFor([&] { return store.pagesTracked() == 1; }))
        << store.pagesTracked();
}

} // namespace

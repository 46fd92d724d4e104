/*
 * Tests how AppModel keeps its login session: authenticated requests that refresh an expired
 * access token, the logout sequence, and failures to save or remove the session file. logIn issues
 * a token pair from the test service, sets it on the model and saves it through SessionStore, so
 * the model and the file start out equal. me() runs one authenticated "/auth/me" request and turns
 * either outcome into a single string for comparison. The disk tests use SmallDisk on the app
 * folder to fill it or make it read-only, and skip when that cannot be set up.
 */
#include "account/model/AppModel.h"

#include <cerrno>
#include <cstring>
#include <functional>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include "account/service/APIError.h"
#include "account/stores/AppFolder.h"
#include "account/stores/SessionStore.h"
#include "tests/account/model/ModelFixture.h"
#include "tests/support/Await.h"
#include "tests/support/SmallDisk.h"

namespace {

using namespace std::chrono_literals;
using Reply = StandInService::Reply;

// Request counts on these three paths show how many calls, refreshes and logouts each case made.
const QString mePath = QStringLiteral("/api/v1/auth/me");
const QString refreshPath = QStringLiteral("/api/v1/auth/refresh");
const QString logoutPath = QStringLiteral("/api/v1/auth/logout");

class AuthTest : public ModelTest
{
protected:
    // Logs in with a fresh token pair, saved as the running user's session.
    Session logIn(AppModel &m, std::optional<QString> refreshToken = std::nullopt)
    {
        const auto [access, refresh] = service.issueTokens();
        // Passing an empty string stores a session with no refresh token, which stops the refresh
        // before it is sent.
        const Session session{access, refreshToken.value_or(refresh), service.account().email};
        m.setSession(session);
        // Saved as well, so every case can check that SessionStore::load() equals the model's
        // session.
        SessionStore::save(session);
        return session;
    }

    // What a request to "/auth/me" gave: the user's e-mail or the error text.
    QString me(AppModel &m)
    {
        try {
            const QJsonValue data =
                awaitTask(AppModelTestAccess::authed(m, QStringLiteral("/auth/me")));
            return data.toObject().value(QStringLiteral("email")).toString();
        } catch (const APIError &error) {
            return error.errorDescription();
        }
    }
};

// One authenticated request through every road of the refresh.
TEST_F(AuthTest, RefreshRoads)
{
    // The text of every case that ends in a logout, and of a request made while logged out.
    const QString expired = QStringLiteral("登录已过期，请重新登录");
    const QString email = service.account().email;
    struct Case
    {
        const char *what;
        std::function<void(StandInService &)> setUp;
        bool emptyRefreshToken;
        QString answer;
        // A refused call that is then refreshed and repeated counts 2 here and 1 refresh; a valid
        // token counts 1 and 0.
        int meRequests;
        int refreshRequests;
        bool loggedOut;
        // The refresh token kept afterwards: "old", "new" or "empty".
        const char *refreshKept;
    };
    const Case cases[] = {
        {"valid token", [](StandInService &) {}, false, email, 1, 0, false, "old"},
        {"refused, refreshed, repeated", [](StandInService &s) { s.expireAccessTokens(); }, false,
         email, 2, 1, false, "new"},
        {"refresh without a new refresh token keeps the old one",
         [](StandInService &s) {
             s.expireAccessTokens();
             s.setRefreshRotates(false);
         },
         false, email, 2, 1, false, "old"},
        {"refresh with an empty refresh token stores it",
         [](StandInService &s) {
             s.expireAccessTokens();
             // The fresh access token lets the repeated call succeed, while the scripted reply
             // carries an empty refresh_token.
             const QString fresh = s.issueTokens().first;
             s.script("POST", refreshPath,
                      Reply::success(QJsonObject{{QStringLiteral("access_token"), fresh},
                                                 {QStringLiteral("refresh_token"), QString()}}),
                      1);
         },
         false, email, 2, 1, false, "empty"},
        {"no refresh token: logged out without a refresh",
         [](StandInService &s) { s.expireAccessTokens(); }, true, expired, 1, 0, true, ""},
        {"refresh refused",
         [](StandInService &s) {
             s.expireAccessTokens();
             s.revokeRefreshTokens();
         },
         false, expired, 1, 1, true, ""},
        {"refresh reply without an access token",
         [](StandInService &s) {
             s.expireAccessTokens();
             // access_token holds a number instead of a string, so the reply has no usable token
             // and the login ends.
             s.script("POST", refreshPath,
                      Reply::success(QJsonObject{{QStringLiteral("access_token"), 5}}), 1);
         },
         false, expired, 1, 1, true, ""},
        // No answer about the login: it stays, the request fails as the
        // gateway or the network made it fail.
        {"refresh answered by a broken gateway",
         [](StandInService &s) {
             s.expireAccessTokens();
             // A 502 gives no verdict on the login, so the session, including the old refresh
             // token, is kept.
             s.script("POST", refreshPath, Reply::raw(502, "bad gateway"), 1);
         },
         false, QStringLiteral("服务器返回 HTTP 502"), 1, 1, false, "old"},
        {"refresh met a reset",
         [](StandInService &s) {
             s.expireAccessTokens();
             s.script("POST", refreshPath, Reply::reset());
         },
         false, QStringLiteral("网络连接失败：连接在回复前断开"), 1, 1, false, "old"},
        {"repeated request refused again: no second refresh, no logout",
         [](StandInService &s) {
             // Both the first and the repeated call are refused. The refresh runs only once and
             // does not log out, yet the new refresh token is kept.
             s.script("GET", mePath, Reply::failure(401, 401, QStringLiteral("Unauthorized")), 2);
         },
         false, expired, 2, 1, false, "new"},
        {"another failure passes unchanged",
         [](StandInService &s) {
             // A 500 is not a login problem, so no refresh is tried and the service's message
             // comes back unchanged.
             s.script("GET", mePath, Reply::failure(500, 500, QStringLiteral("数据库忙")), 1);
         },
         false, QStringLiteral("数据库忙"), 1, 0, false, "old"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cases change the service's scripts, token rotation and request log, so all three are
        // reset before each case.
        service.clearScripts();
        service.clearRequests();
        service.setRefreshRotates(true);
        AppModel &m = makeModel();
        int cleared = 0;
        // The clearer runs only on logout, so the count is 1 exactly for the cases that log out.
        m.setWebLoginClearer([&cleared] { ++cleared; });
        const Session before =
            logIn(m, c.emptyRefreshToken ? std::optional<QString>(QString()) : std::nullopt);
        c.setUp(service);
        // Cleared again after logIn and the setup, so the counts below cover only the me() call.
        service.clearRequests();

        EXPECT_EQ(me(m), c.answer);
        EXPECT_EQ(service.requestsTo(mePath).size(), c.meRequests);
        EXPECT_EQ(service.requestsTo(refreshPath).size(), c.refreshRequests);
        if (c.refreshRequests > 0) {
            const QJsonObject body = service.requestsTo(refreshPath).first().json();
            // The refresh sends the refresh token in the body and carries no Authorization header.
            EXPECT_EQ(body.value(QStringLiteral("refresh_token")).toString(), before.refreshToken);
            EXPECT_FALSE(service.requestsTo(refreshPath).first().header("Authorization"));
        }
        EXPECT_EQ(m.loggedIn(), !c.loggedOut);
        EXPECT_EQ(cleared, c.loggedOut ? 1 : 0);
        // The saved file and the model's session agree in every case, including when both are gone
        // after a logout.
        EXPECT_EQ(SessionStore::load(), m.session());
        if (!c.loggedOut) {
            const QString kept = m.session()->refreshToken;
            const std::string which = std::string(c.refreshKept);
            if (which == "old")
                EXPECT_EQ(kept, before.refreshToken);
            else if (which == "empty")
                EXPECT_TRUE(kept.isEmpty());
            else
                EXPECT_TRUE(!kept.isEmpty() && kept != before.refreshToken);
            EXPECT_EQ(m.session()->email, before.email);
            // The access token changes exactly when the call was repeated after a successful
            // refresh.
            EXPECT_EQ(m.session()->accessToken != before.accessToken, c.meRequests == 2);
        }
    }
}

// Logged out, nothing is sent and nobody is logged out.
TEST_F(AuthTest, LoggedOutSendsNothing)
{
    AppModel &m = makeModel();
    int cleared = 0;
    m.setWebLoginClearer([&cleared] { ++cleared; });
    service.clearRequests();
    // With no session the request fails at once with the expired text, and no logout is run.
    EXPECT_EQ(me(m), QStringLiteral("登录已过期，请重新登录"));
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(cleared, 0);
}

// Logout in its order of steps: the request with the old token and an empty
// object, then session, user, page, web login, keys, balance.
TEST_F(AuthTest, LogoutStepsInOrder)
{
    AppModel &m = makeModel();
    const Session session = logIn(m);
    m.setKeys({APIKey(101, QStringLiteral("qx-abc"), QStringLiteral("k"), QStringLiteral("g"),
                      QStringLiteral("anthropic"))});
    m.setBalance(3.5);
    m.setPage(Page::ofWeb(WebPage::orders));
    // The session file exists before logout, so its absence afterwards shows that logout removed
    // it.
    ASSERT_TRUE(QFile::exists(SessionStore::path()));

    QStringList steps;
    QObject::connect(&m, &AppModel::sessionChanged, [&] { steps << QStringLiteral("session"); });
    QObject::connect(&m, &AppModel::pageChanged, [&] { steps << QStringLiteral("page"); });
    QObject::connect(&m, &AppModel::keysChanged, [&] { steps << QStringLiteral("keys"); });
    QObject::connect(&m, &AppModel::balanceChanged, [&] { steps << QStringLiteral("balance"); });
    // The web login clearer is recorded among the signals to fix its place in the order.
    m.setWebLoginClearer([&] { steps << QStringLiteral("web"); });
    service.clearRequests();

    m.logout();
    EXPECT_EQ(steps,
              (QStringList{QStringLiteral("session"), QStringLiteral("page"), QStringLiteral("web"),
                           QStringLiteral("keys"), QStringLiteral("balance")}));
    EXPECT_FALSE(m.loggedIn());
    EXPECT_FALSE(QFile::exists(SessionStore::path()));
    EXPECT_FALSE(m.userJSON().has_value());
    // The orders page needs a login, so logout falls back to the keys page.
    EXPECT_EQ(m.page(), Page::keys());

    // The logout request goes out after the local steps, so the test waits for it to reach the
    // service.
    ASSERT_TRUE(waitUntil([&] { return !service.requestsTo(logoutPath).isEmpty(); }));
    const StandInService::Request request = service.requestsTo(logoutPath).first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Authorization"), "Bearer " + session.accessToken.toUtf8());
    // The body must be a JSON object with no members, not an empty body.
    EXPECT_EQ(QJsonDocument::fromJson(request.body).isObject(), true);
    EXPECT_TRUE(request.json().isEmpty());
}

// A logout whose saved login cannot be removed (a read-only file system, or
// a read-only folder for an ordinary user) logs the window out and says so
// in an error banner that names the file and the system's text.
TEST_F(AuthTest, LogoutThatCannotRemoveTheFileIsTold)
{
    const SmallDisk disk(appFolder());
    AppModel &m = makeModel();
    logIn(m);
    // On a mounted small disk the file system is made read-only. Otherwise the folder loses its
    // write permission, which a privileged user can ignore, so the test is skipped when the folder
    // stays writable.
    if (disk.mounted()) {
        ASSERT_TRUE(disk.makeReadOnly());
    } else {
        QFile::setPermissions(appFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (QFileInfo(appFolder()).isWritable())
            GTEST_SKIP() << disk.skipReason().toStdString();
    }
    m.logout();
    // Write permission is given back so the fixture can clean up the folder.
    QFile::setPermissions(appFolder(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(m.loggedIn());
    ASSERT_TRUE(m.banner().has_value());
    EXPECT_EQ(m.banner()->kind, Banner::Kind::error);
    EXPECT_TRUE(m.banner()->text.contains(SessionStore::path()));
    // The system's text is EROFS on the read-only disk and EACCES for the folder without write
    // permission.
    EXPECT_TRUE(m.banner()->text.contains(
        QString::fromLocal8Bit(std::strerror(disk.mounted() ? EROFS : EACCES))));
}

// A refresh on a full disk (a small tmpfs): the renewed session cannot be
// saved, the file keeps the earlier session byte for byte and the login goes
// on with the renewed one.
TEST_F(AuthTest, RefreshOnAFullDiskKeepsTheFileAndTheLogin)
{
    const SmallDisk disk(appFolder());
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    AppModel &m = makeModel();
    const Session before = logIn(m);
    const QByteArray saved = TempHome::read(SessionStore::path());
    // The disk is filled before the refresh, so saving the renewed session fails.
    disk.fill();
    service.expireAccessTokens();
    EXPECT_EQ(me(m), service.account().email);
    EXPECT_TRUE(m.loggedIn());
    EXPECT_NE(m.session()->accessToken, before.accessToken);
    // The file keeps the earlier session byte for byte, so a failed save never leaves a partial
    // file.
    EXPECT_EQ(TempHome::read(SessionStore::path()), saved);
    EXPECT_EQ(SessionStore::load(), before);
}

// Only the two account pages fall back to the keys page.
TEST_F(AuthTest, LogoutKeepsPagesThatNeedNoLogin)
{
    struct Case
    {
        Page before;
        Page after;
    };
    const Case cases[] = {
        {Page::ofWeb(WebPage::purchase), Page::keys()},
        {Page::ofWeb(WebPage::orders), Page::keys()},
        {Page::ofWeb(WebPage::docs), Page::ofWeb(WebPage::docs)},
        {Page::ofWeb(WebPage::contact), Page::ofWeb(WebPage::contact)},
        {Page::ofTool(Tool::codex), Page::ofTool(Tool::codex)},
        {Page::keys(), Page::keys()},
    };
    AppModel &m = makeModel();
    // logIn runs each round because the previous round's logout ended the session.
    for (const Case &c : cases) {
        logIn(m);
        m.setPage(c.before);
        m.logout();
        EXPECT_EQ(m.page(), c.after);
    }
}

// Logging out while logged out sends nothing but still clears the web login
// and the keys.
TEST_F(AuthTest, LogoutWhileLoggedOut)
{
    AppModel &m = makeModel();
    int cleared = 0;
    m.setWebLoginClearer([&cleared] { ++cleared; });
    m.setKeys({APIKey(101, QStringLiteral("qx-abc"), QStringLiteral("k"), QStringLiteral("g"),
                      QStringLiteral("anthropic"))});
    service.clearRequests();
    m.logout();
    // Gives any stray logout request time to reach the service before the log is checked.
    spin(100ms);
    EXPECT_TRUE(service.requestsTo(logoutPath).isEmpty());
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(m.keys().isEmpty());
    // Without a clearer set, logout still runs every other step.
    m.setWebLoginClearer({});
    m.setKeys({APIKey(102, QStringLiteral("qx-def"), QStringLiteral("k"), QStringLiteral("g"),
                      QStringLiteral("anthropic"))});
    m.logout();
    EXPECT_TRUE(m.keys().isEmpty());
}

} // namespace

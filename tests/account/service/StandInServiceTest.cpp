#include "tests/support/standin/StandInService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <QCoroNetworkReply>
#include <gtest/gtest.h>

#include "account/service/API.h"
#include "account/service/APIError.h"
#include "tests/support/Await.h"

namespace {

using Reply = StandInService::Reply;

// A non-object value, or a missing or non-string member, yields an empty QString, which is why
// isEmpty can stand for an absent token.
QString text(const QJsonValue &value, const char *member)
{
    return value.toObject().value(QString::fromUtf8(member)).toString();
}

// The failure text of a call that must fail.
QString failure(QCoro::Task<QJsonValue> task)
{
    // Only an APIError becomes text here; any other exception propagates and fails the test.
    try {
        awaitTask(std::move(task));
    } catch (const APIError &error) {
        return error.errorDescription();
    }
    // This sentinel equals no expected message, so a call that wrongly succeeds shows as a
    // readable mismatch.
    return QStringLiteral("(no failure)");
}

// The token is optional so that login and refresh, which send none, share this helper with
// authenticated posts.
QCoro::Task<QJsonValue> post(QString path, QJsonObject body, std::optional<QString> token = {})
{
    return API::call(std::move(path), QStringLiteral("POST"), std::move(body), std::move(token));
}

QCoro::Task<QJsonValue> get(QString path, QString token)
{
    // A GET carries no body, but in these tests it always carries a token.
    return API::call(std::move(path), QStringLiteral("GET"), std::nullopt, std::move(token));
}

// The status and body of a plain GET outside the API.
QCoro::Task<std::pair<int, QByteArray>> fetch(QNetworkAccessManager &network, QString url)
{
    // The unique_ptr owns the reply, so it is deleted when the coroutine ends.
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(url))));
    // Resumes once the reply has finished, so the status and the body are both complete.
    co_await reply.get();
    // A reply without an HTTP status, such as one from a failed connection, gives 0, because the
    // invalid attribute converts to 0.
    co_return std::pair{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                        reply->readAll()};
}

class StandInServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT stops the test here if the service fails to start, before the API is pointed at
        // its URL.
        ASSERT_TRUE(service.start());
        API::setSite(service.url());
    }
    void TearDown() override { API::setSite(std::nullopt); }

    // A wrong login and a right login differ only in this password member.
    QJsonObject credentials(const QString &password) const
    {
        return {{QStringLiteral("email"), service.account().email},
                {QStringLiteral("password"), password}};
    }

    // Each test gets its own service, so changes to totpCode, disabled or the key list do not
    // carry into the next test.
    StandInService service;
};

// Login with and without a second factor, and the service's messages for
// wrong passwords and codes.
TEST_F(StandInServiceTest, LoginAndSecondFactor)
{
    const QString password = service.account().password;
    EXPECT_EQ(failure(post(QStringLiteral("/auth/login"), credentials(QStringLiteral("wrong")))),
              QStringLiteral("邮箱或密码错误"));

    const QJsonValue plain = awaitTask(post(QStringLiteral("/auth/login"), credentials(password)));
    EXPECT_TRUE(service.isValidAccessToken(text(plain, "access_token")));
    EXPECT_FALSE(text(plain, "refresh_token").isEmpty());
    EXPECT_EQ(text(plain[QStringLiteral("user")], "email"), service.account().email);
    EXPECT_EQ(plain[QStringLiteral("user")][QStringLiteral("balance")].toDouble(), 12.5);

    // Once a TOTP code is set, the same credentials answer with requires_2fa and a temp_token
    // instead of tokens.
    service.account().totpCode = QStringLiteral("123456");
    const QJsonValue first = awaitTask(post(QStringLiteral("/auth/login"), credentials(password)));
    EXPECT_TRUE(first[QStringLiteral("requires_2fa")].toBool());
    const QString temp = text(first, "temp_token");
    // Pairs the temp_token from the first step with a given code. "000000" differs from the
    // configured "123456" and is refused.
    const auto code = [&](const char *totp) {
        return QJsonObject{{QStringLiteral("temp_token"), temp},
                           {QStringLiteral("totp_code"), QString::fromUtf8(totp)}};
    };
    EXPECT_EQ(failure(post(QStringLiteral("/auth/login/2fa"), code("000000"))),
              QStringLiteral("验证码错误或已过期"));
    const QJsonValue second = awaitTask(post(QStringLiteral("/auth/login/2fa"), code("123456")));
    EXPECT_TRUE(service.isValidAccessToken(text(second, "access_token")));
}

// Expired access tokens are refused as unauthorised; a refresh buys a new
// one and rotates the refresh token; a revoked one is an ordinary failure.
TEST_F(StandInServiceTest, TokenExpiryAndRefresh)
{
    const auto [access, refresh] = service.issueTokens();
    EXPECT_EQ(text(awaitTask(get(QStringLiteral("/auth/me"), access)), "email"),
              service.account().email);

    // Only the access tokens expire. The refresh token from issueTokens is still used below.
    service.expireAccessTokens();
    // The expected text is taken from APIError::unauthorized() rather than written as a literal.
    EXPECT_EQ(failure(get(QStringLiteral("/auth/me"), access)),
              APIError::unauthorized().errorDescription());

    const QJsonObject body{{QStringLiteral("refresh_token"), refresh}};
    const QJsonValue renewed = awaitTask(post(QStringLiteral("/auth/refresh"), body));
    EXPECT_NE(text(renewed, "refresh_token"), refresh);
    EXPECT_TRUE(
        awaitTask(get(QStringLiteral("/auth/me"), text(renewed, "access_token"))).isObject());
    // Sending the first body again shows that rotation revoked the old refresh token. Its failure
    // is a plain message, not the unauthorised error.
    EXPECT_EQ(failure(post(QStringLiteral("/auth/refresh"), body)),
              QStringLiteral("Invalid refresh token"));

    // With rotation off, a refresh answers without a refresh_token member.
    service.setRefreshRotates(false);
    const QJsonObject next{{QStringLiteral("refresh_token"), text(renewed, "refresh_token")}};
    EXPECT_FALSE(awaitTask(post(QStringLiteral("/auth/refresh"), next))
                     .toObject()
                     .contains(QStringLiteral("refresh_token")));
}

// Keys: created keys are listed and probed; default keys are made only for
// an account without keys.
TEST_F(StandInServiceTest, KeysDefaultsAndModels)
{
    const QString access = service.issueTokens().first;
    const QJsonObject request{{QStringLiteral("name"), QStringLiteral("work")},
                              {QStringLiteral("group_id"), 2}};
    // No token is passed, so the create is refused as Unauthorized.
    EXPECT_EQ(failure(API::call(QStringLiteral("/keys"), QStringLiteral("POST"), request)),
              QStringLiteral("Unauthorized"));
    // Group 99 is unknown, so creation fails even with a valid token. Group 2 in the request above
    // is accepted.
    EXPECT_EQ(failure(post(
                  QStringLiteral("/keys"),
                  {{QStringLiteral("name"), QStringLiteral("x")}, {QStringLiteral("group_id"), 99}},
                  access)),
              QStringLiteral("Group not found"));
    const QJsonValue created = awaitTask(post(QStringLiteral("/keys"), request, access));
    EXPECT_EQ(created[QStringLiteral("group")][QStringLiteral("platform")].toString(),
              QStringLiteral("openai"));

    const QJsonValue page = awaitTask(get(QStringLiteral("/keys?page=1&page_size=100"), access));
    const QJsonArray items = page[QStringLiteral("items")].toArray();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(text(items.at(0), "name"), QStringLiteral("work"));
    // The created key answers 200 when probed for models, and an unknown key answers 401.
    EXPECT_EQ(awaitTask(API::models(text(created, "key"))).code, 200);
    EXPECT_EQ(awaitTask(API::models(QStringLiteral("qx-unknown"))).code, 401);

    // The key made above already exists, so no defaults are created.
    EXPECT_EQ(
        awaitTask(post(QStringLiteral("/keys/defaults"), {}, access))[QStringLiteral("created")],
        0);
    // Emptying the key list directly leaves the account without keys, which is the case in which
    // defaults are made.
    service.keys().clear();
    EXPECT_EQ(
        awaitTask(post(QStringLiteral("/keys/defaults"), {}, access))[QStringLiteral("created")],
        8); // one per group named by the ten default specs
    EXPECT_EQ(awaitTask(get(QStringLiteral("/groups/available"), access)).toArray().size(), 8);
    // The public settings give the service's own URL as the API base.
    EXPECT_EQ(text(awaitTask(API::call(QStringLiteral("/settings/public"))), "api_base_url"),
              service.url());
    EXPECT_EQ(
        awaitTask(API::call(QStringLiteral("/settings/toolbox")))[QStringLiteral("default_keys")]
            .toArray()
            .size(),
        10);
}

// The demo data a hand-started service shows: an account in use with keys
// that are not all active, advertised endpoints of which the first reaches
// this same service, and an account that can be disabled.
TEST_F(StandInServiceTest, DemoAccount)
{
    // After seeding, the listing holds 7 keys: at least 3 are active and at least 3 are in some
    // other status.
    service.seedKeys();
    const auto [access, refresh] = service.issueTokens();
    const QJsonArray items = awaitTask(get(QStringLiteral("/keys?page=1&page_size=100"),
                                           access))[QStringLiteral("items")]
                                 .toArray();
    QStringList statuses;
    for (const QJsonValue &item : items)
        statuses.append(text(item, "status"));
    EXPECT_EQ(items.size(), 7);
    EXPECT_GE(statuses.count(QStringLiteral("active")), 3);
    EXPECT_GE(statuses.size() - statuses.count(QStringLiteral("active")), 3);

    const QJsonArray endpoints =
        awaitTask(API::call(QStringLiteral("/settings/public")))[QStringLiteral("custom_endpoints")]
            .toArray();
    ASSERT_EQ(endpoints.size(), 2);
    // The same token still reaches /auth/me through the first advertised endpoint, which shows
    // that endpoint is this service.
    API::setSite(text(endpoints.at(0), "endpoint"));
    EXPECT_EQ(text(awaitTask(get(QStringLiteral("/auth/me"), access)), "email"),
              service.account().email);
    // Restores the main URL so the calls that follow do not depend on the endpoint list.
    API::setSite(service.url());

    // With the account disabled, both a correct login and a request with a still-valid token get
    // the same account-unavailable message.
    service.account().disabled = true;
    EXPECT_EQ(failure(post(QStringLiteral("/auth/login"),
                           {{QStringLiteral("email"), service.account().email},
                            {QStringLiteral("password"), service.account().password}})),
              QStringLiteral("账号不可用，请联系客服"));
    EXPECT_EQ(failure(get(QStringLiteral("/auth/me"), access)),
              QStringLiteral("账号不可用，请联系客服"));
    // A wrong password still gets the wrong-password message, so that check comes before the
    // disabled check.
    EXPECT_EQ(failure(post(QStringLiteral("/auth/login"),
                           {{QStringLiteral("email"), service.account().email},
                            {QStringLiteral("password"), QStringLiteral("wrong")}})),
              QStringLiteral("邮箱或密码错误"));
}

// Scripts replace the service's own reply for as many requests as asked;
// every request is recorded.
TEST_F(StandInServiceTest, ScriptsAndRecords)
{
    // The count of 1 limits the scripted 500 to one request, so the second call gets the real
    // reply. Both requests are recorded, which gives a size of 2. The path carries the /api/v1
    // prefix that /settings/public is reached at.
    service.script("GET", QStringLiteral("/api/v1/settings/public"),
                   Reply::failure(500, 500, QStringLiteral("boom")), 1);
    EXPECT_EQ(failure(API::call(QStringLiteral("/settings/public"))), QStringLiteral("boom"));
    EXPECT_TRUE(awaitTask(API::call(QStringLiteral("/settings/public"))).isObject());
    ASSERT_EQ(service.requestsTo(QStringLiteral("/api/v1/settings/public")).size(), 2);
    service.clearRequests();
    EXPECT_TRUE(service.requests().isEmpty());
}

// The update manifest, its disk image and the four web pages.
TEST_F(StandInServiceTest, DownloadsAndPages)
{
    QNetworkAccessManager network;
    const QString manifestURL = service.url() + QStringLiteral("/download/toolbox-latest.json");
    // The manifest URL answers 404 until a manifest is set.
    EXPECT_EQ(awaitTask(fetch(network, manifestURL)).first, 404);

    const QByteArray image("disk image bytes");
    // The returned URL serves these exact bytes. The manifest built from them records their size
    // and a SHA-256 hex digest of 64 characters under the mac key.
    const QString imageURL = service.publishDiskImage(QStringLiteral("qorvex-toolbox.dmg"), image);
    service.manifest() = service.manifestFor(QStringLiteral("20990101a"), imageURL, image);
    const auto [status, manifest] = awaitTask(fetch(network, manifestURL));
    EXPECT_EQ(status, 200);
    const QJsonObject mac =
        QJsonDocument::fromJson(manifest).object()[QStringLiteral("mac")].toObject();
    EXPECT_EQ(mac[QStringLiteral("size")].toInt(), image.size());
    EXPECT_EQ(mac[QStringLiteral("sha256")].toString().size(), 64);
    EXPECT_EQ(awaitTask(fetch(network, imageURL)).second, image);

    // Each page must answer 200 with an HTML document, and the path is streamed so that a failing
    // page is named.
    for (const char *page : {"/purchase", "/orders", "/docs/", "/contact/"}) {
        const auto [pageStatus, html] =
            awaitTask(fetch(network, service.url() + QString::fromUtf8(page)));
        EXPECT_EQ(pageStatus, 200) << page;
        EXPECT_TRUE(html.startsWith("<!doctype html>")) << page;
    }
}

} // namespace

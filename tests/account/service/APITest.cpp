#include "account/service/API.h"

#include <variant>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>

#include <gtest/gtest.h>

#include "account/service/APIError.h"
#include "tests/support/Await.h"
#include "tests/support/standin/StandInService.h"

namespace {

using Reply = StandInService::Reply;
using Outcome = std::variant<QJsonValue, APIError>;

// Folds a call into a value or its APIError so tables can compare whole outcomes with EXPECT_EQ;
// any other exception still propagates and fails the test.
Outcome outcomeOf(QCoro::Task<QJsonValue> task)
{
    try {
        return awaitTask(std::move(task));
    } catch (const APIError &error) {
        return error;
    }
}

// A port on 127.0.0.1 that nothing listens on.
quint16 closedPort()
{
    // The server takes a free port from the system and closes it when it goes out of scope on
    // return, so the port it reports has no listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

class APITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Asserted, so that no test sends requests while the site points at a service that never
        // started.
        ASSERT_TRUE(service.start());
        API::setSite(service.url());
    }
    void TearDown() override
    {
        // Restoring the default time-out matters because some tests lower it, for example to 300
        // ms, and the setting would otherwise carry into later tests.
        API::setSite(std::nullopt);
        API::setTimeout(API::defaultTimeout);
    }

    StandInService service;
};

struct EnvelopeCase
{
    const char *name;
    Reply reply;
    // Unset means the call gets no token; an empty QString is still a token, which the "401 with
    // an empty token" row relies on.
    std::optional<QString> token;
    Outcome expected;
};

QJsonObject object(const char *json)
{
    // Row helper for hand-written envelopes; text that fails to parse would yield an empty object.
    return QJsonDocument::fromJson(json).object();
}

// Every envelope rule, in the order the client applies them.
TEST_F(APITest, EnvelopeRules)
{
    const QJsonObject data{{QStringLiteral("id"), 7}};
    const QString token = QStringLiteral("tok");
    const QJsonValue null(QJsonValue::Null);
    // The rows show the status never decides alone: a success envelope wins even with 500, a
    // numeric code is truncated (0.7 gives 0), booleans count as 0 and 1, a text code is a
    // failure, and 401 becomes unauthorized only when a token was passed. Known service messages
    // arrive replaced by local text, so the expected text can differ from the message sent.
    const std::vector<EnvelopeCase> cases{
        {"success returns data", Reply::success(data), std::nullopt, data},
        {"success without data is null", Reply::json(200, object(R"({"code":0})")), std::nullopt,
         null},
        {"success with null data", Reply::json(200, object(R"({"code":0,"data":null})")),
         std::nullopt, null},
        {"500 with a success envelope succeeds", Reply::success(data, 500), std::nullopt, data},
        {"a fraction of zero is zero", Reply::json(200, object(R"({"code":0.7,"data":1})")),
         std::nullopt, QJsonValue(1)},
        {"false counts as 0", Reply::json(200, object(R"({"code":false,"data":"x"})")),
         std::nullopt, QJsonValue(QStringLiteral("x"))},
        {"401 without a token is the service's message",
         Reply::failure(401, 401, QStringLiteral("invalid email or password")), std::nullopt,
         APIError::server(QStringLiteral("邮箱或密码错误"))},
        {"401 with a token and a success envelope", Reply::success(data, 401), token,
         APIError::unauthorized()},
        {"401 with a token and no JSON", Reply::raw(401, "<html>no</html>"), token,
         APIError::unauthorized()},
        {"401 with an empty token", Reply::failure(401, 1, QStringLiteral("x")), QString(),
         APIError::unauthorized()},
        {"403 with a token is never unauthorised", Reply::failure(403, 403, QStringLiteral("Nope")),
         token, APIError::server(QStringLiteral("Nope"))},
        {"200 with a non-JSON body", Reply::raw(200, "hello"), std::nullopt,
         APIError::server(QStringLiteral("服务器返回 HTTP 200"))},
        {"502 gateway page", Reply::raw(502, "<html>Bad Gateway</html>"), token,
         APIError::server(QStringLiteral("服务器返回 HTTP 502"))},
        {"top-level array", Reply::json(200, QJsonArray{1, 2}), std::nullopt,
         APIError::server(QStringLiteral("服务器返回 HTTP 200"))},
        {"code as text with a message",
         Reply::json(200, object(R"({"code":"0","message":"Too Many Requests"})")), std::nullopt,
         APIError::server(QStringLiteral("操作太频繁，请稍后再试"))},
        {"code as text without a message", Reply::json(200, object(R"({"code":"0","data":1})")),
         std::nullopt, APIError::server(QStringLiteral("服务器返回 HTTP 200"))},
        {"true counts as 1", Reply::json(200, object(R"({"code":true,"message":"m"})")),
         std::nullopt, APIError::server(QStringLiteral("m"))},
        {"no code", Reply::json(500, object(R"({"data":{}})")), std::nullopt,
         APIError::server(QStringLiteral("服务器返回 HTTP 500"))},
        {"failure without a message", Reply::json(400, object(R"({"code":9,"message":3})")),
         std::nullopt, APIError::server(QStringLiteral("服务器返回 HTTP 400"))},
        {"empty message", Reply::failure(400, 9, QString()), std::nullopt,
         APIError::server(QString())},
    };
    for (const EnvelopeCase &c : cases) {
        // Each row scripts the probe path again just before its own call, so every row is answered
        // by its own reply.
        service.script("GET", QStringLiteral("/api/v1/probe"), c.reply, 1);
        const Outcome got =
            outcomeOf(API::call(QStringLiteral("/probe"), QStringLiteral("GET"), {}, c.token));
        // The row name goes into the failure message, because a loop of EXPECTs otherwise reports
        // only the values.
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

struct RefusalCase
{
    const char *name;
    Reply reply;
    bool refusal;
};

// Only the service's own no is a refusal; a failure that got no answer from
// it (a reset, a gateway's or a portal's page, the service in trouble) is not.
TEST_F(APITest, RefusalOrNoAnswer)
{
    // The pattern is that a 4xx status refuses even without an envelope, and a failure envelope
    // refuses under 500. A 5xx status, a non-JSON 200 page or a reset gets no answer from the
    // service, so it is not a refusal.
    const std::vector<RefusalCase> cases{
        {"401 envelope", Reply::failure(401, 401, QStringLiteral("Invalid refresh token")), true},
        {"400 page", Reply::raw(400, "<html>bad</html>"), true},
        {"failure envelope with 200", Reply::failure(200, 7, QStringLiteral("no")), true},
        {"failure envelope with 500", Reply::failure(500, 500, QStringLiteral("busy")), false},
        {"502 gateway page", Reply::raw(502, "<html>Bad Gateway</html>"), false},
        {"portal page with 200", Reply::raw(200, "<html>log in to the Wi-Fi</html>"), false},
        {"reset", Reply::reset(), false},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Scripts are cleared each round so that an earlier row's reply for the same method and
        // path cannot answer this one.
        service.clearScripts();
        service.script("POST", QStringLiteral("/api/v1/probe"), c.reply);
        const Outcome got =
            outcomeOf(API::call(QStringLiteral("/probe"), QStringLiteral("POST"), QJsonObject()));
        ASSERT_TRUE(std::holds_alternative<APIError>(got));
        EXPECT_EQ(std::get<APIError>(got).isRefusal(), c.refusal);
    }
    // Outside any reply, a network error is never a refusal and unauthorized always is.
    EXPECT_FALSE(APIError::network(QStringLiteral("x")).isRefusal());
    EXPECT_TRUE(APIError::unauthorized().isRefusal());
}

// A request with a body goes out once, even when a kept-alive connection
// closes before any byte of its reply (Qt would send it again): the service
// may have done its work.
TEST_F(APITest, BodyIsNeverSentTwice)
{
    // The first GET leaves a kept-alive connection open, so the POST below goes out on a
    // connection the service then resets before replying.
    service.script("GET", QStringLiteral("/api/v1/me"), Reply::success(1));
    ASSERT_EQ(outcomeOf(API::call(QStringLiteral("/me"))), Outcome(QJsonValue(1)));
    service.script("POST", QStringLiteral("/api/v1/keys"), Reply::reset());
    const Outcome post = outcomeOf(API::call(QStringLiteral("/keys"), QStringLiteral("POST"),
                                             QJsonObject{{QStringLiteral("name"), 1}}));
    // The reset reaches the caller as a network error rather than a retry.
    EXPECT_EQ(post, Outcome(APIError::network(QStringLiteral("连接在回复前断开"))));
    // Only one POST arrived, so the client did not resend the body after the reset.
    EXPECT_EQ(service.requestsTo(QStringLiteral("/api/v1/keys")).size(), 1);
}

// The three texts users see.
TEST(APIErrorText, Descriptions)
{
    // A server error shows its message as given, a network error gets a prefix, and unauthorized
    // has a fixed text. what() yields the same text.
    EXPECT_EQ(APIError::server(QStringLiteral("邮箱或密码错误")).errorDescription(),
              QStringLiteral("邮箱或密码错误"));
    EXPECT_EQ(APIError::network(QStringLiteral("Connection refused")).errorDescription(),
              QStringLiteral("网络连接失败：Connection refused"));
    EXPECT_EQ(APIError::unauthorized().errorDescription(),
              QStringLiteral("登录已过期，请重新登录"));
    EXPECT_STREQ(APIError::unauthorized().what(), "登录已过期，请重新登录");
}

// A POST carries the four headers in order and the compact body; a GET
// carries no body and, without a token, no Authorization header.
TEST_F(APITest, ExactHeadersAndBody)
{
    service.script("POST", QStringLiteral("/api/v1/keys"), Reply::success(QJsonValue::Null));
    service.script("GET", QStringLiteral("/api/v1/keys"), Reply::success(QJsonValue::Null));
    // The name holds a slash, a space and quotes so that escaping in the sent body is exercised.
    const QJsonObject body{{QStringLiteral("name"), QStringLiteral("a/b \"c\"")},
                           {QStringLiteral("group_id"), 3}};
    awaitTask(
        API::call(QStringLiteral("/keys"), QStringLiteral("POST"), body, QStringLiteral("tok-1")));
    awaitTask(API::call(QStringLiteral("/keys?page=1&page_size=100")));

    ASSERT_EQ(service.requests().size(), 2);
    const StandInService::Request post = service.requests().at(0);
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, QStringLiteral("/api/v1/keys"));
    EXPECT_EQ(post.header("Content-Type"), "application/json");
    EXPECT_EQ(post.header("Accept-Language"), "zh-CN");
    EXPECT_EQ(post.header("User-Agent"), "qorvex-toolbox-mac/1.0");
    EXPECT_EQ(post.header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(QJsonDocument::fromJson(post.body).object(), body);
    // Beyond equal content, the bytes must equal the compact serialisation, which rules out
    // indented or reformatted bodies.
    EXPECT_EQ(post.body, QJsonDocument(body).toJson(QJsonDocument::Compact));

    // Keeps only the client's four headers, in the order they arrived, so headers Qt adds
    // elsewhere do not affect the order check.
    QList<QByteArray> ours;
    for (const auto &[name, value] : post.headers) {
        if (name == "Content-Type" || name == "Accept-Language" || name == "User-Agent" ||
            name == "Authorization")
            ours.append(name);
    }
    EXPECT_EQ(ours, (QList<QByteArray>{"Content-Type", "Accept-Language", "User-Agent",
                                       "Authorization"}));

    const StandInService::Request get = service.requests().at(1);
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.path, QStringLiteral("/api/v1/keys?page=1&page_size=100"));
    EXPECT_TRUE(get.body.isEmpty());
    EXPECT_FALSE(get.header("Authorization").has_value());
    // Content-Type is sent even on a GET with no body.
    EXPECT_EQ(get.header("Content-Type"), "application/json");
}

// An empty body map is sent as "{}"; an empty token still sends the header.
TEST_F(APITest, EmptyBodyAndEmptyToken)
{
    service.script("POST", QStringLiteral("/api/v1/auth/logout"), Reply::success(QJsonValue::Null));
    // Both an empty QJsonObject and an empty QString are passed, so the body and the Authorization
    // header are both sent even though they are empty.
    awaitTask(API::call(QStringLiteral("/auth/logout"), QStringLiteral("POST"), QJsonObject(),
                        QString()));
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests().at(0).body, "{}");
    const auto authorization = service.requests().at(0).header("Authorization");
    ASSERT_TRUE(authorization.has_value());
    // HTTP trims the space after "Bearer" on the way in; the client sent "Bearer ".
    EXPECT_EQ(authorization->trimmed(), "Bearer");
}

// A reply slower than the time-out fails as a network error, in time.
TEST_F(APITest, TimeOutIsANetworkError)
{
    // The reply is held back 3 s against a 300 ms time-out, and the 2500 ms bound below shows the
    // call gave up early.
    API::setTimeout(std::chrono::milliseconds(300));
    service.script("GET", QStringLiteral("/api/v1/settings/public"),
                   Reply::success(QJsonObject()).after(std::chrono::seconds(3)));
    QElapsedTimer clock;
    clock.start();
    const Outcome got = outcomeOf(API::call(QStringLiteral("/settings/public")));
    EXPECT_LT(clock.elapsed(), 2500);
    ASSERT_TRUE(std::holds_alternative<APIError>(got));
    EXPECT_EQ(std::get<APIError>(got).kind(), APIError::Kind::network);
    EXPECT_EQ(std::get<APIError>(got).errorDescription(), QStringLiteral("网络连接失败：请求超时"));
}

// A redirect within the site is followed; one to another origin is not, so
// the token never reaches it.
TEST_F(APITest, RedirectKeepsTheTokenOnTheSite)
{
    // A second service on another port acts as a different origin; its request log shows whether
    // anything leaked to it.
    StandInService elsewhere;
    ASSERT_TRUE(elsewhere.start());
    const auto redirect = [](const QString &location) {
        Reply reply = Reply::raw(302, QByteArray());
        reply.headers = {{"Location", location.toUtf8()}};
        return reply;
    };
    // The relative Location stays on the site, so the redirect is followed and ends at the
    // settings path, whose reply is an object.
    service.script("GET", QStringLiteral("/api/v1/moved"),
                   redirect(QStringLiteral("/api/v1/settings/public")));
    EXPECT_TRUE(awaitTask(API::call(QStringLiteral("/moved"), QStringLiteral("GET"), {},
                                    QStringLiteral("secret")))
                    .isObject());

    // An absolute Location to the other origin is not followed, and the call fails as a network
    // error.
    service.script("GET", QStringLiteral("/api/v1/away"),
                   redirect(elsewhere.url() + QStringLiteral("/api/v1/settings/public")));
    const Outcome away = outcomeOf(
        API::call(QStringLiteral("/away"), QStringLiteral("GET"), {}, QStringLiteral("secret")));
    ASSERT_TRUE(std::holds_alternative<APIError>(away));
    EXPECT_EQ(std::get<APIError>(away).kind(), APIError::Kind::network);

    // The models probe carries the key as bearer token, and it too stops at the cross-origin
    // redirect; code 0 is the probe's "no answer".
    service.script("GET", QStringLiteral("/v1/models"),
                   redirect(elsewhere.url() + QStringLiteral("/v1/models")));
    EXPECT_EQ(awaitTask(API::models(QStringLiteral("qx-secret"))).code, 0);
    // The other service logged nothing, so neither the token nor the key reached it.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

// Nothing listening, or an address that does not parse.
TEST_F(APITest, UnreachableAndInvalidAddress)
{
    // Nothing listens on that port, so the call fails as a network error with some message, and
    // the probe returns an empty default reply.
    API::setSite(QStringLiteral("http://127.0.0.1:") + QString::number(closedPort()));
    const Outcome refused = outcomeOf(API::call(QStringLiteral("/auth/me")));
    ASSERT_TRUE(std::holds_alternative<APIError>(refused));
    EXPECT_EQ(std::get<APIError>(refused).kind(), APIError::Kind::network);
    EXPECT_FALSE(std::get<APIError>(refused).message().isEmpty());
    EXPECT_EQ(awaitTask(API::models(QStringLiteral("qx-key"))), API::ModelsReply{});

    // A host with a space cannot form a URL, so the call fails as a server error with its own
    // text, not a network error.
    API::setSite(QStringLiteral("http://exa mple.com"));
    EXPECT_EQ(outcomeOf(API::call(QStringLiteral("/auth/me"))),
              Outcome(APIError::server(QStringLiteral("地址错误"))));
    EXPECT_EQ(awaitTask(API::models(QStringLiteral("qx-key"))), API::ModelsReply{});
}

// The models probe: text ids in order, any status passed through, only the
// key as bearer token.
TEST_F(APITest, ModelsProbe)
{
    const QString key =
        service.addKey(QStringLiteral("k"), 1).value(QStringLiteral("key")).toString();
    EXPECT_EQ(awaitTask(API::models(key)), (API::ModelsReply{200, service.groupModels().value(1)}));
    const StandInService::Request sent = service.requests().last();
    EXPECT_EQ(sent.path, QStringLiteral("/v1/models"));
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + key.toUtf8());
    // Unlike API::call, the probe sends no Content-Type and not the client's User-Agent.
    EXPECT_FALSE(sent.header("Content-Type").has_value());
    EXPECT_NE(sent.header("User-Agent"), "qorvex-toolbox-mac/1.0");
    EXPECT_TRUE(sent.body.isEmpty());

    const QString path = QStringLiteral("/v1/models");
    // Objects whose id is missing or not text are skipped, so only "a" remains. The 938 row shows
    // that an element that is not an object empties the whole list instead.
    service.script("GET", path,
                   Reply::json(200, object(R"({"data":[{"id":"a"},{"id":5},{"name":"b"}]})")), 1);
    EXPECT_EQ(awaitTask(API::models(key)), (API::ModelsReply{200, {QStringLiteral("a")}}));
    // Error statuses come through with an empty list, from a JSON body (401) or from plain text
    // (503).
    service.script("GET", path, Reply::json(401, object(R"({"error":{}})")), 1);
    EXPECT_EQ(awaitTask(API::models(key)), (API::ModelsReply{401, {}}));
    service.script("GET", path, Reply::json(200, object(R"({"data":[{"id":"a"},"b"]})")), 1);
    EXPECT_EQ(awaitTask(API::models(key)), (API::ModelsReply{200, {}}));
    service.script("GET", path, Reply::raw(503, "busy"), 1);
    EXPECT_EQ(awaitTask(API::models(key)), (API::ModelsReply{503, {}}));
}

// Requests go through the proxy the environment names, as the system's HTTP
// client's do.
TEST_F(APITest, HonoursSystemProxy)
{
    StandInService proxy;
    ASSERT_TRUE(proxy.start());
    proxy.script("GET", QStringLiteral("/api/v1/settings/public"),
                 Reply::success(QStringLiteral("via proxy")));
    // no_proxy is cleared so that it cannot exempt the local address from the proxy.
    qputenv("http_proxy", proxy.url().toUtf8());
    qunsetenv("no_proxy");
    const Outcome got = outcomeOf(API::call(QStringLiteral("/settings/public")));
    // Unset right after the call, before any assertion can end the test, so that later tests do
    // not go through the proxy.
    qunsetenv("http_proxy");
    EXPECT_EQ(got, Outcome(QJsonValue(QStringLiteral("via proxy"))));
    ASSERT_EQ(proxy.requests().size(), 1);
    // The service itself saw nothing, so the request went only through the proxy.
    EXPECT_TRUE(service.requests().isEmpty());
}

} // namespace

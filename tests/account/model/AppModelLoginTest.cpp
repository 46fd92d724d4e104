#include <variant>
#include <vector>

#include <QJsonDocument>
#include <QTcpServer>

#include <gtest/gtest.h>

#include "account/service/APIError.h"
#include "account/stores/SessionStore.h"
#include "tests/account/model/StandInModelTest.h"

namespace {

using Reply = StandInService::Reply;
using LoginResult = AppModel::LoginResult;

const QString loginPath = QStringLiteral("/api/v1/auth/login");
const QString twoFactorPath = QStringLiteral("/api/v1/auth/login/2fa");

// The login's result, or the text of its failure.
using Outcome = std::variant<LoginResult, QString>;

// Runs the task to its end and turns an APIError into its description, so one variant holds either
// a success or a failure; any other exception still propagates.
Outcome outcomeOf(QCoro::Task<LoginResult> task)
{
    try {
        return awaitTask(std::move(task));
    } catch (const APIError &error) {
        return error.errorDescription();
    }
}

// The same for tasks without a result: an empty text means the task finished without an APIError.
QString failureOf(QCoro::Task<> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const APIError &error) {
        return error.errorDescription();
    }
    return {};
}

// Every Qt message of the process while it lives.
class MessageLog
{
public:
    // Installs record as the process-wide handler and keeps the previous one for the destructor;
    // the list is cleared because it is static and would otherwise keep lines from an earlier
    // test.
    MessageLog()
        : m_previous(qInstallMessageHandler(&MessageLog::record))
    {
        lines().clear();
    }
    ~MessageLog() { qInstallMessageHandler(m_previous); }
    // A copy would put the previous handler back a second time.
    Q_DISABLE_COPY_MOVE(MessageLog)
    static QStringList &lines()
    {
        // A function-local static, because record is a plain function pointer with no instance to
        // hold the list.
        static QStringList all;
        return all;
    }

private:
    // Does not forward to the previous handler, so messages are swallowed while the log lives.
    static void record(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        lines().append(text);
    }
    QtMessageHandler m_previous;
};

class AppModelLoginTest : public StandInModelTest
{
protected:
    QString email() const { return service.account().email; }
    QString password() const { return service.account().password; }

    // The key load and the setup the login started have run.
    bool followUpDone()
    {
        // All four conditions are needed because the follow-up runs after login has already
        // returned; for a new account the banner appears only once the setup has finished.
        return waitUntil([&] {
            return !service.requestsTo(QStringLiteral("/api/v1/keys")).isEmpty() &&
                   !model->loadingKeys() && !model->autoSetupRunning() &&
                   model->banner().has_value();
        });
    }
};

// A plain login saves the session owner-only, takes the balance from the
// reply, then loads the keys and sets a new account up.
TEST_F(AppModelLoginTest, PlainLogin)
{
    MessageLog log;
    EXPECT_EQ(std::get<LoginResult>(outcomeOf(model->login(email(), password()))),
              LoginResult::ok());
    ASSERT_TRUE(model->session());
    EXPECT_TRUE(service.isValidAccessToken(model->session()->accessToken));
    EXPECT_FALSE(model->session()->refreshToken.isEmpty());
    EXPECT_EQ(model->session()->email, email());
    EXPECT_EQ(SessionStore::load(), model->session());
    // 0600 means only the owner may read or write the file.
    EXPECT_EQ(TempHome::mode(SessionStore::path()), 0600);
    EXPECT_EQ(model->balance(), 12.5);
    EXPECT_EQ(service.requestsTo(loginPath).first().json(),
              (QJsonObject{{QStringLiteral("email"), email()},
                           {QStringLiteral("password"), password()}}));
    // The login request is sent without a bearer token.
    EXPECT_FALSE(service.requestsTo(loginPath).first().header("Authorization"));

    ASSERT_TRUE(followUpDone());
    EXPECT_EQ(service.requestsTo(QStringLiteral("/api/v1/keys/defaults")).size(), 1);
    EXPECT_EQ(model->keys().size(), 8);
    EXPECT_TRUE(model->banner()->text.startsWith(QStringLiteral("已为你创建 ")));

    // The password is kept nowhere: not in the saved session, not in a message.
    EXPECT_FALSE(TempHome::read(SessionStore::path()).contains(password().toUtf8()));
    for (const QString &line : MessageLog::lines())
        EXPECT_FALSE(line.contains(password())) << line.toStdString();
}

// With a second factor the login answers with the temporary token and keeps
// nothing; a wrong code is refused with the service's message; the right one
// logs in.
TEST_F(AppModelLoginTest, SecondFactor)
{
    service.account().totpCode = QStringLiteral("246810");
    MessageLog log;
    const Outcome first = outcomeOf(model->login(email(), password()));
    ASSERT_TRUE(std::holds_alternative<LoginResult>(first));
    const LoginResult result = std::get<LoginResult>(first);
    ASSERT_EQ(result.kind, LoginResult::Kind::needs2FA);
    EXPECT_TRUE(result.tempToken.startsWith(QStringLiteral("tmp-")));
    EXPECT_FALSE(model->session());
    EXPECT_FALSE(QFile::exists(SessionStore::path()));

    EXPECT_EQ(failureOf(model->login2FA(result.tempToken, QStringLiteral("111111"), email())),
              QStringLiteral("验证码错误或已过期"));
    EXPECT_FALSE(model->session());
    // first() is the wrong-code attempt, which is the only 2FA request made so far.
    EXPECT_EQ(service.requestsTo(twoFactorPath).first().json(),
              (QJsonObject{{QStringLiteral("temp_token"), result.tempToken},
                           {QStringLiteral("totp_code"), QStringLiteral("111111")}}));

    // An empty text means the right code logged in without an APIError.
    EXPECT_EQ(failureOf(model->login2FA(result.tempToken, QStringLiteral("246810"), email())),
              QString());
    ASSERT_TRUE(model->session());
    EXPECT_EQ(SessionStore::load(), model->session());
    EXPECT_EQ(model->balance(), 12.5);
    ASSERT_TRUE(followUpDone());
    for (const QString &line : MessageLog::lines())
        EXPECT_FALSE(line.contains(QStringLiteral("246810")) || line.contains(password()));
}

struct RefusedCase
{
    const char *name;
    std::function<void(StandInService &)> arrange;
    QString password;
    QString text;
};

// A refused or failed login changes nothing and shows the client's text.
TEST_F(AppModelLoginTest, RefusedLogin)
{
    // Binds a free local port and closes it again, so connections to that port are refused and the
    // network-down case fails without waiting.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 closedPort = closed.serverPort();
    closed.close();
    const std::vector<RefusedCase> cases{
        {"wrong password", [](StandInService &) {}, QStringLiteral("wrong"),
         QStringLiteral("邮箱或密码错误")},
        {"account disabled", [](StandInService &s) { s.account().disabled = true; },
         service.account().password, QStringLiteral("账号不可用，请联系客服")},
        {"rate limited",
         [](StandInService &s) { s.script("POST", loginPath, Reply::tooManyRequests(), 1); },
         service.account().password, QStringLiteral("操作太频繁，请稍后再试")},
        {"network down",
         [closedPort](StandInService &) {
             API::setSite(QStringLiteral("http://127.0.0.1:") + QString::number(closedPort));
         },
         service.account().password, QStringLiteral("网络连接失败：")},
    };
    for (const RefusedCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(service);
        const Outcome outcome = outcomeOf(model->login(email(), c.password));
        ASSERT_TRUE(std::holds_alternative<QString>(outcome));
        // The text is matched by prefix because the network-failure message continues with details
        // after the colon.
        EXPECT_TRUE(std::get<QString>(outcome).startsWith(c.text))
            << std::get<QString>(outcome).toStdString();
        EXPECT_FALSE(model->session());
        EXPECT_FALSE(QFile::exists(SessionStore::path()));
        EXPECT_FALSE(model->balance());
        API::setSite(service.url());
    }
}

struct ReplyCase
{
    const char *name;
    const char *data; // the reply's data, JSON
    std::variant<LoginResult, QString> expected;
    // These defaults are compared only when the case logs in.
    QString refreshToken = {};
    QString email = {};
    std::optional<double> balance = {};
};

// The login reply's shapes: only a true "requires_2fa" with a text token asks
// for the second step; a session needs a text "access_token".
TEST_F(AppModelLoginTest, LoginReplyShapes)
{
    const QString typed = QStringLiteral("typed@example.com");
    const QString failed = QStringLiteral("登录失败，请重试");
    // For example, "text true" sends requires_2fa as the string "true", which is not a boolean, so
    // it is read as a plain login; with no user object the session takes the typed e-mail. "empty
    // access token" is accepted because the value is a string, while its numeric refresh_token is
    // read as empty.
    const std::vector<ReplyCase> cases{
        {"second factor", R"({"requires_2fa":true,"temp_token":"t1"})",
         LoginResult::needs2FA(QStringLiteral("t1"))},
        {"second factor without token", R"({"requires_2fa":true})", failed},
        {"second factor with a numeric token", R"({"requires_2fa":true,"temp_token":5})", failed},
        {"text true is no second factor",
         R"({"requires_2fa":"true","temp_token":"t1","access_token":"a","refresh_token":"r"})",
         LoginResult::ok(), QStringLiteral("r"), typed},
        {"full reply",
         R"({"access_token":"a","refresh_token":"r","user":{"email":"u@x","balance":3.5}})",
         LoginResult::ok(), QStringLiteral("r"), QStringLiteral("u@x"), 3.5},
        {"no refresh token", R"({"access_token":"a","user":{"email":"u@x"}})", LoginResult::ok(),
         QString(), QStringLiteral("u@x")},
        {"empty access token", R"({"access_token":"","refresh_token":7})", LoginResult::ok(),
         QString(), typed},
        {"no user", R"({"access_token":"a","refresh_token":"r"})", LoginResult::ok(),
         QStringLiteral("r"), typed},
        {"user not an object, text balance",
         R"({"access_token":"a","user":[{"email":"u@x","balance":"3"}]})", LoginResult::ok(),
         QString(), typed},
        {"user e-mail not a text", R"({"access_token":"a","user":{"email":5,"balance":2}})",
         LoginResult::ok(), QString(), typed, 2.0},
        {"numeric access token", R"({"access_token":5})", failed},
        {"empty object", R"({})", failed},
        {"data an array", R"([{"access_token":"a"}])", failed},
        {"data a text", R"("a")", failed},
    };
    for (const ReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts logged out with nothing saved.
        model->setSession(std::nullopt);
        SessionStore::save(std::nullopt);
        // 99 is a sentinel value: a refused reply must leave it untouched, while a login replaces
        // it with the reply's balance or with none, as in "no user".
        model->setBalance(99.0);
        const QByteArray data = c.data;
        const QByteArray envelope = "{\"code\":0,\"data\":" + data + "}";
        // The scripted reply answers a single request only, so it does not leak into later logins.
        service.script("POST", loginPath, Reply::raw(200, envelope, "application/json"), 1);

        const Outcome outcome = outcomeOf(model->login(typed, QStringLiteral("pw")));
        EXPECT_EQ(outcome, c.expected);
        const bool loggedIn = outcome == Outcome(LoginResult::ok());
        ASSERT_EQ(model->session().has_value(), loggedIn);
        // Holds in both branches: after a refused reply, both the saved session and the model's
        // session are empty.
        EXPECT_EQ(SessionStore::load(), model->session());
        if (loggedIn) {
            EXPECT_EQ(model->session()->refreshToken, c.refreshToken);
            EXPECT_EQ(model->session()->email, c.email);
            EXPECT_EQ(model->balance(), c.balance);
        } else {
            EXPECT_EQ(model->balance(), 99.0);
        }
        // Let the follow-up of a login end before the next case.
        EXPECT_TRUE(waitUntil([&] { return !model->loadingKeys() && !model->autoSetupRunning(); }));
    }
}

// The second step's reply is read like the login's.
TEST_F(AppModelLoginTest, SecondStepReplyWithoutToken)
{
    // A success reply that has a refresh_token but no access_token.
    service.script(
        "POST", twoFactorPath,
        Reply::success(QJsonObject{{QStringLiteral("refresh_token"), QStringLiteral("r")}}), 1);
    EXPECT_EQ(failureOf(model->login2FA(QStringLiteral("t"), QStringLiteral("123456"), email())),
              QStringLiteral("登录失败，请重试"));
    EXPECT_FALSE(model->session());
}

} // namespace

#include "account/model/AppModel.h"

#include <utility>

#include <QPointer>

#include "account/service/API.h"
#include "account/service/APIError.h"
#include "account/service/ReplyValues.h"
#include "account/stores/SessionStore.h"

// Logging in with e-mail and password, the second-factor step, and the
// session made from the service's login reply. The password and the code go
// into the request body and nowhere else: never logged, never stored.

QCoro::Task<AppModel::LoginResult> AppModel::login(QString email, QString password)
{
    QPointer<AppModel> self(this);
    QJsonObject body{{QStringLiteral("email"), email},
                     {QStringLiteral("password"), std::exchange(password, QString())}};
    const QJsonValue reply =
        co_await API::call(QStringLiteral("/auth/login"), QStringLiteral("POST"), std::move(body));
    if (!self)
        co_return LoginResult::ok();

    const QJsonObject object = reply.toObject();
    const QJsonValue needs2FA = object.value(QStringLiteral("requires_2fa"));
    const auto tempToken = ReplyValues::text(object.value(QStringLiteral("temp_token")));
    if (needs2FA.isBool() && needs2FA.toBool() && tempToken)
        co_return LoginResult::needs2FA(*tempToken);

    finishLogin(object, email);
    co_return LoginResult::ok();
}

QCoro::Task<> AppModel::login2FA(QString tempToken, QString code, QString email)
{
    QPointer<AppModel> self(this);
    QJsonObject body{{QStringLiteral("temp_token"), std::exchange(tempToken, QString())},
                     {QStringLiteral("totp_code"), std::exchange(code, QString())}};
    const QJsonValue reply = co_await API::call(QStringLiteral("/auth/login/2fa"),
                                                QStringLiteral("POST"), std::move(body));
    if (self)
        finishLogin(reply.toObject(), email);
}

void AppModel::finishLogin(const QJsonObject &reply, const QString &typedEmail)
{
    const auto accessToken = ReplyValues::text(reply.value(QStringLiteral("access_token")));
    if (!accessToken)
        throw APIError::server(QStringLiteral("登录失败，请重试"));
    const QString refreshToken =
        ReplyValues::text(reply.value(QStringLiteral("refresh_token"))).value_or(QString());
    const QJsonObject user = reply.value(QStringLiteral("user")).toObject();
    const QString email =
        ReplyValues::text(user.value(QStringLiteral("email"))).value_or(typedEmail);

    Session session{*accessToken, refreshToken, email};
    SessionStore::save(session);
    setSession(std::move(session));
    setBalance(ReplyValues::number(user.value(QStringLiteral("balance"))));

    // Runs on after the login has returned to the login card.
    [](QPointer<AppModel> model) -> QCoro::Task<> {
        co_await model->loadKeys();
        if (model)
            co_await model->autoSetupIfNeeded(false);
    }(QPointer<AppModel>(this));
}

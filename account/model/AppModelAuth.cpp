#include "account/model/AppModel.h"

#include <QPointer>

#include "account/model/WebPage.h"
#include "account/service/API.h"
#include "account/service/APIError.h"
#include "account/stores/SessionStore.h"

namespace {

// Tells the service the session ends; nobody waits for or sees the answer.
QCoro::Task<> sendLogout(QString accessToken)
{
    try {
        co_await API::call(QStringLiteral("/auth/logout"), QStringLiteral("POST"), QJsonObject(),
                           std::move(accessToken));
    } catch (...) {
    }
}

} // namespace

QCoro::Task<QJsonValue> AppModel::authed(QString path, QString method,
                                         std::optional<QJsonObject> body)
{
    QPointer<AppModel> self(this);
    // The refresh below works with this session even if another request
    // replaces it meanwhile.
    const std::optional<Session> session = m_session;
    if (!session)
        throw APIError::unauthorized();

    try {
        co_return co_await API::call(path, method, body, session->accessToken);
    } catch (const APIError &error) {
        if (error.kind() != APIError::Kind::unauthorized)
            throw;
    }
    if (!self)
        throw APIError::unauthorized();

    if (session->refreshToken.isEmpty()) {
        logout();
        throw APIError::unauthorized();
    }

    std::optional<QJsonValue> reply;
    QJsonObject refreshBody;
    refreshBody.insert(QStringLiteral("refresh_token"), session->refreshToken);
    try {
        reply = co_await API::call(QStringLiteral("/auth/refresh"), QStringLiteral("POST"),
                                   std::move(refreshBody));
    } catch (const APIError &error) {
        // Only the service's own no ends the login below. Without an answer
        // the refresh token may well be valid: the login stays, and the
        // request fails as the network or the gateway made it fail.
        if (!error.isRefusal())
            throw;
    } catch (...) {
    }
    if (!self)
        throw APIError::unauthorized();
    const QJsonValue accessToken = reply && reply->isObject()
                                       ? reply->toObject().value(QStringLiteral("access_token"))
                                       : QJsonValue();
    if (!accessToken.isString()) {
        logout();
        throw APIError::unauthorized();
    }

    const QJsonValue refreshToken = reply->toObject().value(QStringLiteral("refresh_token"));
    Session renewed{accessToken.toString(),
                    refreshToken.isString() ? refreshToken.toString() : session->refreshToken,
                    session->email};
    setSession(renewed);
    SessionStore::save(renewed);

    // Once only: a second refusal reaches the caller, and the renewed
    // session stays.
    co_return co_await API::call(std::move(path), std::move(method), std::move(body),
                                 renewed.accessToken);
}

void AppModel::logout()
{
    if (m_session)
        sendLogout(m_session->accessToken);
    setSession(std::nullopt);
    SessionStore::save(std::nullopt);
    setUserJSON(std::nullopt);
    if (m_page.kind() == Page::Kind::web && WebPages::needsAuth(m_page.web()))
        setPage(Page::keys());
    if (m_clearWebLogin)
        m_clearWebLogin();
    setKeys({});
    setKeysLoaded(false);
    setBalance(std::nullopt);
}

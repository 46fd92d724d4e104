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
    // Not saved (a full disk): the file keeps the earlier session, whose
    // refresh token the next start can still use, and the login goes on.
    if (const auto failure = SessionStore::save(renewed))
        qWarning("the renewed login is not saved: %s", qUtf8Printable(*failure));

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
    const std::optional<QString> notRemoved = SessionStore::save(std::nullopt);
    setUserJSON(std::nullopt);
    if (m_page.kind() == Page::Kind::web && WebPages::needsAuth(m_page.web()))
        setPage(Page::keys());
    if (m_clearWebLogin)
        m_clearWebLogin();
    setKeys({});
    setKeysLoaded(false);
    setBalance(std::nullopt);
    // The window is logged out, but the next start would log in again.
    if (notRemoved)
        show(Banner::Kind::error,
             QStringLiteral("已退出登录，但保存的登录没能删除，下次启动会再次登录：") +
                 *notRemoved);
}

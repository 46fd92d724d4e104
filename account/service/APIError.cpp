/*
 * Creates APIError values through three factories. describe derives the user-facing text from the
 * kind and the payload; both the runtime_error text and errorDescription use it, so they always
 * match. An unauthorised error has no payload and is always a refusal; a network error never is.
 */
#include "account/service/APIError.h"

namespace {
QString describe(APIError::Kind kind, const QString &message)
{
    switch (kind) {
    case APIError::Kind::server:
        return message;
    case APIError::Kind::network:
        return QStringLiteral("网络连接失败：") + message;
    case APIError::Kind::unauthorized:
        return QStringLiteral("登录已过期，请重新登录");
    }
    return message;
}
} // namespace

APIError::APIError(Kind kind, const QString &message, bool refusal)
    : std::runtime_error(describe(kind, message).toStdString())
    , m_kind(kind)
    , m_message(message)
    , m_refusal(refusal)
{}

APIError APIError::server(const QString &message, bool refusal)
{
    return {Kind::server, message, refusal};
}

APIError APIError::network(const QString &transportMessage)
{
    return {Kind::network, transportMessage, false};
}

APIError APIError::unauthorized()
{
    return {Kind::unauthorized, QString(), true};
}

QString APIError::errorDescription() const
{
    return describe(m_kind, m_message);
}

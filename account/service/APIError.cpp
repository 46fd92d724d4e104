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

APIError::APIError(Kind kind, const QString &message)
    : std::runtime_error(describe(kind, message).toStdString())
    , m_kind(kind)
    , m_message(message)
{}

APIError APIError::server(const QString &message)
{
    return {Kind::server, message};
}

APIError APIError::network(const QString &transportMessage)
{
    return {Kind::network, transportMessage};
}

APIError APIError::unauthorized()
{
    return {Kind::unauthorized, QString()};
}

QString APIError::errorDescription() const
{
    return describe(m_kind, m_message);
}

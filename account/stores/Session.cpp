/*
 * Converts a session to and from a JSON object; fromJson rejects the whole object if any of the
 * three members is missing or not a text.
 */
#include "account/stores/Session.h"

QJsonObject Session::toJson() const
{
    return {
        {QStringLiteral("accessToken"), accessToken},
        {QStringLiteral("refreshToken"), refreshToken},
        {QStringLiteral("email"), email},
    };
}

std::optional<Session> Session::fromJson(const QJsonObject &object)
{
    const QJsonValue access = object.value(QStringLiteral("accessToken"));
    const QJsonValue refresh = object.value(QStringLiteral("refreshToken"));
    const QJsonValue email = object.value(QStringLiteral("email"));
    // An empty text still counts, so a session with an empty refresh token loads.
    if (!access.isString() || !refresh.isString() || !email.isString())
        return std::nullopt;
    return Session{access.toString(), refresh.toString(), email.toString()};
}

#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>

// The login session: the bearer token sent to the service, the token that
// buys a new one (may be empty) and the account's e-mail.
struct Session
{
    QString accessToken;
    QString refreshToken;
    QString email;

    // One object with exactly these three text members.
    QJsonObject toJson() const;
    // Needs all three members as texts; extra members are ignored.
    static std::optional<Session> fromJson(const QJsonObject &object);

    friend bool operator==(const Session &, const Session &) = default;
};

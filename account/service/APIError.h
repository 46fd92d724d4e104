#pragma once

#include <stdexcept>

#include <QString>

// A failed request to the service, carrying what the user is shown.
class APIError final : public std::runtime_error
{
public:
    enum class Kind
    {
        server,       // the service said no, or answered without a usable envelope
        network,      // no answer: no connection, time-out, TLS failure
        unauthorized, // HTTP 401 to a request that carried a token
    };

    static APIError server(const QString &message);
    static APIError network(const QString &transportMessage);
    static APIError unauthorized();

    Kind kind() const { return m_kind; }
    // The payload: the server's text or the transport's own description.
    const QString &message() const { return m_message; }
    // The text every caller shows, in banners and in the login card.
    QString errorDescription() const;

    friend bool operator==(const APIError &a, const APIError &b)
    {
        return a.m_kind == b.m_kind && a.m_message == b.m_message;
    }

private:
    APIError(Kind kind, const QString &message);

    Kind m_kind = Kind::server;
    QString m_message;
};

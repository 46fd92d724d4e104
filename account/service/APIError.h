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

    // `refusal`: the service itself answered no (see isRefusal).
    static APIError server(const QString &message, bool refusal = true);
    static APIError network(const QString &transportMessage);
    static APIError unauthorized();

    Kind kind() const { return m_kind; }
    // The payload: the server's text or the transport's own description.
    const QString &message() const { return m_message; }
    // The text every caller shows, in banners and in the login card.
    QString errorDescription() const;
    // Whether the service itself answered with a no: a 4xx reply, or its
    // failure envelope below HTTP 500. No reply at all, a reply cut off, a
    // 5xx page of a gateway or of the service in trouble, or a page that is
    // not the service's envelope (a captive portal's) are no answer about
    // the request.
    bool isRefusal() const { return m_refusal; }

    friend bool operator==(const APIError &a, const APIError &b)
    {
        return a.m_kind == b.m_kind && a.m_message == b.m_message;
    }

private:
    APIError(Kind kind, const QString &message, bool refusal);

    Kind m_kind = Kind::server;
    QString m_message;
    bool m_refusal = false;
};

#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;

// A stand-in for the relay service on 127.0.0.1, for tests and for pointing
// the application at by hand (QORVEX_SITE). It speaks the service's JSON API
// under "/api/v1" (login with and without a second factor, a disabled account,
// token refresh and expiry, keys, user, groups, key creation, default keys,
// public and toolbox settings), the models probe "/v1/models", the update
// manifest and its disk image under "/download/", and the four web pages.
//
// Every request is recorded; any method and path can be scripted with a
// reply of its own (error envelopes, any status, non-JSON bodies, delays).
// Runs on the thread that made it: await the client with QCoro::waitFor or
// an event loop, never block.
class StandInService final : public QObject
{
    Q_OBJECT

public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // One request as it arrived.
    struct Request
    {
        QByteArray method; // "GET", "POST", ...
        QString path;      // with the query, as sent: "/api/v1/keys?page=1&page_size=100"
        Headers headers;   // in the order sent
        QByteArray body;

        // The first header of that name (any letter case), or nothing.
        std::optional<QByteArray> header(const QByteArray &name) const;
        QJsonObject json() const;

        // The method, path and headers of a raw request head (the bytes
        // before the blank line), for the stand-in's plain socket servers.
        static Request fromHead(const QByteArray &head);
    };

    // A reply set by a test in place of the service's own.
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        Headers headers;
        std::chrono::milliseconds delay{0};
        bool closesConnection = false; // nothing is written: the connection is reset

        // {"code":0,"data":data,"message":"ok"}
        static Reply success(const QJsonValue &data, int status = 200);
        // {"code":code,"message":message}
        static Reply failure(int status, int code, const QString &message);
        // An object or an array, compact.
        static Reply json(int status, const QJsonValue &document);
        static Reply raw(int status, const QByteArray &body,
                         const QByteArray &contentType = "text/html; charset=utf-8");
        // The service's rate limit: HTTP 429 with its message.
        static Reply tooManyRequests();
        // No reply at all: the connection is reset, as a dying proxy or a
        // broken network does. Qt sends a request without a body again on a
        // connection closed before any reply byte: script more than one.
        static Reply reset();
        Reply after(std::chrono::milliseconds wait) const;
    };

    // The account the service knows.
    struct Account
    {
        QString email = QStringLiteral("user@example.com");
        QString password = QStringLiteral("secret-password");
        QString totpCode; // empty: no second factor
        double balance = 12.5;
        bool disabled = false; // logins and requests refused with "Account disabled"
    };

    explicit StandInService(QObject *parent = nullptr);
    ~StandInService() override;
    Q_DISABLE_COPY_MOVE(StandInService)

    // Listens on 127.0.0.1; port 0 picks a free one. False when it cannot.
    // After stop(), start(port()) makes it reachable again at its address.
    bool start(quint16 port = 0);
    // Unreachable: listens no more and resets the open connections; the
    // account and the scripts stay.
    void stop();
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>": the site address to point the client at.
    QString url() const;

    // --- scripting --------------------------------------------------------
    // The next `times` requests with this method and path (query ignored)
    // get the reply; a negative count keeps it until clearScripts().
    void script(const QByteArray &method, const QString &path, const Reply &reply, int times = -1);
    void clearScripts();
    // The next `times` requests with this method and path are handled as
    // usual, work included, but their reply is lost: the connection is
    // reset instead.
    void dropReplies(const QByteArray &method, const QString &path, int times = 1);

    // --- what arrived -----------------------------------------------------
    const QList<Request> &requests() const { return m_requests; }
    // The requests to one path (query ignored), in arrival order.
    QList<Request> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    // --- the account and its tokens ---------------------------------------
    Account &account() { return m_account; }
    const Account &account() const { return m_account; }
    QJsonObject user() const;
    // Logs in without the API: a valid access and refresh token pair.
    QPair<QString, QString> issueTokens();
    // Every access token issued so far is refused from now on (401).
    void expireAccessTokens();
    // Every refresh token issued so far is refused from now on.
    void revokeRefreshTokens();
    // Whether the refresh reply carries a new refresh token (default true).
    void setRefreshRotates(bool rotates) { m_refreshRotates = rotates; }
    bool isValidAccessToken(const QString &token) const;

    // --- the account's data -----------------------------------------------
    QList<QJsonObject> &keys() { return m_keys; }
    // Adds a key of the group, as POST /keys does; returns its key object.
    QJsonObject addKey(const QString &name, int groupID);
    // An account in use: keys of several groups, some of them not active.
    void seedKeys();
    QJsonArray &groups() { return m_groups; }
    QJsonObject &publicSettings() { return m_publicSettings; }
    QJsonObject &toolboxSettings() { return m_toolboxSettings; }
    // The models the probe lists for an active key of each group, in reply
    // order: Claude models for the Claude group, GPT models for Codex, and
    // so on for each tool's group. A key of another group gets none; a key
    // that is not active gets 403, an unknown one 401.
    QMap<int, QStringList> &groupModels() { return m_groupModels; }

    // --- the self-updater's downloads -------------------------------------
    // The manifest served at "/download/toolbox-latest.json"; 404 while empty.
    QJsonObject &manifest() { return m_manifest; }
    // Serves the bytes at "/download/" + name and returns that address.
    QString publishDiskImage(const QString &name, const QByteArray &bytes);
    // A manifest for the version naming the image: its url, SHA-256 and size.
    QJsonObject manifestFor(const QString &version, const QString &imageURL,
                            const QByteArray &imageBytes) const;

private:
    void handle(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    Reply route(const Request &request);
    Reply api(const Request &request, const QString &path);
    Reply authed(const Request &request, const QString &path);
    Reply login(const QJsonObject &body);
    Reply login2FA(const QJsonObject &body);
    Reply refresh(const QJsonObject &body);
    Reply createDefaultKeys();
    static Reply accountDisabled();
    Reply modelsProbe(const Request &request) const;
    static QMap<int, QStringList> defaultGroupModels();
    QJsonObject loginReply();
    QString makeAccessToken();
    std::optional<QJsonObject> groupByID(int id) const;
    void send(QHttpServerResponder &&responder, const Reply &reply);

    struct Script
    {
        QByteArray method;
        QString path;
        Reply reply;
        int remaining = -1;
    };

    std::unique_ptr<QHttpServer> m_server;
    quint16 m_port = 0;
    QList<Script> m_scripts;
    QList<Script> m_drops;
    QList<Request> m_requests;

    Account m_account;
    QStringList m_accessTokens;
    QStringList m_refreshTokens;
    QStringList m_tempTokens;
    bool m_refreshRotates = true;
    int m_serial = 0;

    QList<QJsonObject> m_keys;
    QJsonArray m_groups;
    QJsonObject m_publicSettings;
    QJsonObject m_toolboxSettings;
    QMap<int, QStringList> m_groupModels;
    QJsonObject m_manifest;
    QMap<QString, QByteArray> m_downloads;
};

#include "tests/support/standin/StandInService.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QDateTime>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include "engine/catalogue/Settings.h"
#include "tests/support/standin/StandInDemoData.h"
#include "tests/support/standin/StandInRoadPages.h"
#include "tests/support/standin/StandInWebPages.h"

namespace {

// A method without a case here is logged as "UNKNOWN", which no route in this file matches.
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "UNKNOWN";
    }
}

// A path without '?' comes back whole.
QString pathOnly(const QString &pathAndQuery)
{
    return pathAndQuery.section(u'?', 0, 0);
}

// Each character is drawn uniformly from the 62 letters and digits; a length of 0 or less gives an
// empty string.
QString randomText(int length)
{
    static const QString alphabet =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(alphabet.at(QRandomGenerator::global()->bounded(alphabet.size())));
    return text;
}

QByteArray base64url(const QByteArray &bytes)
{
    // The URL-safe alphabet without '=' padding, as JWT segments are written.
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString bearer(const StandInService::Request &request)
{
    const QByteArray value = request.header("Authorization").value_or(QByteArray());
    // The token is the text after the 7 bytes "Bearer ", matched case-sensitively; a missing
    // header or any other scheme gives an empty string, which isValidAccessToken() refuses.
    return value.startsWith("Bearer ") ? QString::fromUtf8(value.mid(7)) : QString();
}

const QString apiPrefix = QStringLiteral("/api/v1");

} // namespace

// --- Request and Reply ------------------------------------------------------

std::optional<QByteArray> StandInService::Request::header(const QByteArray &name) const
{
    // Names compare case-insensitively and the first match wins when a header repeats.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QJsonObject StandInService::Request::json() const
{
    // A body that is empty, malformed or not a JSON object gives an empty object, so routes see
    // missing fields rather than an error.
    return QJsonDocument::fromJson(body).object();
}

StandInService::Request StandInService::Request::fromHead(const QByteArray &head)
{
    // Splitting on '\n' and trimming handles "\r\n" endings; "GET /a?b=1 HTTP/1.1" gives method
    // GET and path "/a?b=1", query included. A header line is kept only when its colon comes after
    // the first character, and the body stays empty.
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Request request;
    request.method = requestLine.value(0);
    request.path = QString::fromUtf8(requestLine.value(1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.append(
                {lines.at(i).left(colon).trimmed(), lines.at(i).mid(colon + 1).trimmed()});
    }
    return request;
}

StandInService::Reply StandInService::Reply::success(const QJsonValue &data, int status)
{
    // Success always carries code 0 and message "ok" around the data.
    return json(status, QJsonObject{{QStringLiteral("code"), 0},
                                    {QStringLiteral("data"), data},
                                    {QStringLiteral("message"), QStringLiteral("ok")}});
}

StandInService::Reply StandInService::Reply::failure(int status, int code, const QString &message)
{
    return json(status,
                QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}});
}

StandInService::Reply StandInService::Reply::json(int status, const QJsonValue &document)
{
    // An array stays an array; any other value is read as an object, so a string or number becomes
    // {}.
    const QByteArray body = document.isArray()
                                ? QJsonDocument(document.toArray()).toJson(QJsonDocument::Compact)
                                : QJsonDocument(document.toObject()).toJson(QJsonDocument::Compact);
    return {status, body, "application/json", {}, {}};
}

StandInService::Reply StandInService::Reply::raw(int status, const QByteArray &body,
                                                 const QByteArray &contentType)
{
    return {status, body, contentType, {}, {}};
}

StandInService::Reply StandInService::Reply::tooManyRequests()
{
    return failure(429, 429, QStringLiteral("Too many requests, please try again later"));
}

StandInService::Reply StandInService::Reply::reset()
{
    // Only closesConnection counts here: send() aborts the socket before it looks at status or
    // body.
    Reply none;
    none.closesConnection = true;
    return none;
}

StandInService::Reply StandInService::Reply::after(std::chrono::milliseconds wait) const
{
    Reply delayed = *this;
    delayed.delay = wait;
    return delayed;
}

// --- the server --------------------------------------------------------------

StandInService::StandInService(QObject *parent)
    : QObject(parent)
    , m_server(std::make_unique<QHttpServer>())
{
    m_groups = StandInDemoData::groups();
    m_toolboxSettings = StandInDemoData::toolboxSettings();
    m_groupModels = defaultGroupModels();
    // Every request falls through to the missing handler, so routing happens entirely in route().
    m_server->setMissingHandler(
        [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
            handle(request, std::move(responder));
        });
}

StandInService::~StandInService() = default;

bool StandInService::start(quint16 port)
{
    // listen() gives the bound port or 0 on failure; with port 0 the system picks one.
    m_port = m_server->listen(QHostAddress::LocalHost, port);
    if (m_port == 0)
        return false;
    if (!m_publicSettings.isEmpty())
        return true; // back after stop(): the settings stay as they were
    // The settings embed url() when first made, so api_base_url and the custom endpoints name the
    // first port used.
    m_publicSettings = {
        {QStringLiteral("site_name"), QStringLiteral("qorvex")},
        {QStringLiteral("api_base_url"), url()},
        {QStringLiteral("custom_endpoints"), StandInDemoData::customEndpoints(url())}};
    return true;
}

void StandInService::stop()
{
    // Closing the listeners stops only new connections; connections already open are aborted
    // below.
    const QList<QTcpServer *> servers = m_server->servers();
    for (QTcpServer *server : servers)
        server->close();
    // Kept-alive connections would still answer.
    const QList<QTcpSocket *> sockets = m_server->findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : sockets)
        socket->abort();
}

QString StandInService::url() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_port);
}

void StandInService::script(const QByteArray &method, const QString &path, const Reply &reply,
                            int times)
{
    // A times of 0 or less never counts down, so the reply repeats until clearScripts(); scripts
    // are tried in the order added and the first match wins.
    m_scripts.append({method, path, reply, times});
}

void StandInService::clearScripts()
{
    m_scripts.clear();
    m_drops.clear();
}

void StandInService::dropReplies(const QByteArray &method, const QString &path, int times)
{
    // Dropped replies count down the same way as scripts.
    m_drops.append({method, path, Reply::reset(), times});
}

QList<StandInService::Request> StandInService::requestsTo(const QString &path) const
{
    QList<Request> found;
    for (const Request &request : m_requests) {
        // Matches the path exactly, ignoring the query.
        if (pathOnly(request.path) == path)
            found.append(request);
    }
    return found;
}

void StandInService::handle(const QHttpServerRequest &incoming, QHttpServerResponder &&responder)
{
    const QUrl url = incoming.url();
    Request request{methodName(incoming.method()),
                    url.path() + (url.hasQuery() ? u'?' + url.query() : QString()),
                    incoming.headers(), incoming.body()};
    // Every request is logged before routing, scripted and dropped ones included.
    m_requests.append(request);
    // route() runs even when a drop then replaces its reply, so a dropped login still issues
    // tokens and a scripted reply still uses up one of its times.
    Reply reply = route(request);
    const QString path = pathOnly(request.path);
    for (auto it = m_drops.begin(); it != m_drops.end(); ++it) {
        if (it->method != request.method || it->path != path)
            continue;
        reply = it->reply;
        // The loop breaks right after erase, so the invalidated iterator is never advanced.
        if (it->remaining > 0 && --it->remaining == 0)
            m_drops.erase(it);
        break;
    }
    send(std::move(responder), reply);
}

void StandInService::send(QHttpServerResponder &&responder, const Reply &reply)
{
    if (reply.closesConnection) {
        // The socket is aborted with nothing written, so the client sees the connection reset.
        responder.socket()->abort();
        return;
    }
    auto write = [reply](QHttpServerResponder &out) {
        out.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
        out.writeHeader("Content-Type", reply.contentType);
        // Content-Length always follows the body; extra headers come after the two standard ones.
        out.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        for (const auto &[name, value] : reply.headers)
            out.writeHeader(name, value);
        out.writeBody(reply.body);
    };
    // A delay of zero or less writes at once.
    if (reply.delay.count() <= 0) {
        write(responder);
        return;
    }
    // A slow reply: the client may have given up and closed the connection
    // by the time it is due, so write only while the socket still exists.
    QPointer<QTcpSocket> socket = responder.socket();
    // The shared pointer keeps the move-only responder alive for the timer's lambda until the
    // delay has passed.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    // With the service as context, a timer still pending when it is destroyed never fires.
    QTimer::singleShot(reply.delay, this, [socket, held, write] {
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            write(*held);
    });
}

StandInService::Reply StandInService::route(const Request &request)
{
    const QString path = pathOnly(request.path);
    // Scripts match method and query-less path, and run before every built-in route, so a script
    // can override any of them.
    for (auto it = m_scripts.begin(); it != m_scripts.end(); ++it) {
        if (it->method != request.method || it->path != path)
            continue;
        const Reply reply = it->reply;
        if (it->remaining > 0 && --it->remaining == 0)
            m_scripts.erase(it);
        return reply;
    }

    if (path.startsWith(apiPrefix + u'/'))
        return api(request, path.mid(apiPrefix.size()));
    if (path == QStringLiteral("/v1/models") && request.method == "GET")
        return modelsProbe(request);
    if (path == QStringLiteral("/download/toolbox-latest.json") && request.method == "GET") {
        if (m_manifest.isEmpty())
            return Reply::raw(404, "Not Found", "text/plain");
        return Reply::json(200, m_manifest);
    }
    if (path.startsWith(QStringLiteral("/download/")) && request.method == "GET") {
        // mid(10) drops "/download/", so "/download/a.dmg" looks up "a.dmg".
        const auto image = m_downloads.constFind(path.mid(10));
        if (image != m_downloads.constEnd())
            return Reply::raw(200, *image, "application/x-apple-diskimage");
        return Reply::raw(404, "Not Found", "text/plain");
    }
    // Web pages are asked before road pages; the first that answers wins.
    if (std::optional<Reply> page = standInWebPage(request))
        return *page;
    if (std::optional<Reply> page = standInRoadPage(request))
        return *page;
    return Reply::raw(404, "Not Found", "text/plain");
}

StandInService::Reply StandInService::api(const Request &request, const QString &path)
{
    const QByteArray &method = request.method;
    // Settings and the three auth routes are open; they are checked before the token.
    if (method == "GET" && path == QStringLiteral("/settings/public"))
        return Reply::success(m_publicSettings);
    if (method == "GET" && path == QStringLiteral("/settings/toolbox"))
        return Reply::success(m_toolboxSettings);
    if (method == "POST" && path == QStringLiteral("/auth/login"))
        return login(request.json());
    if (method == "POST" && path == QStringLiteral("/auth/login/2fa"))
        return login2FA(request.json());
    if (method == "POST" && path == QStringLiteral("/auth/refresh"))
        return refresh(request.json());

    // The token is checked before the account's state, so a disabled account with an unknown token
    // gets 401 and with a known one 403.
    if (!isValidAccessToken(bearer(request)))
        return Reply::failure(401, 401, QStringLiteral("Unauthorized"));
    if (m_account.disabled)
        return accountDisabled();
    return authed(request, path);
}

StandInService::Reply StandInService::authed(const Request &request, const QString &path)
{
    const QByteArray &method = request.method;
    if (method == "POST" && path == QStringLiteral("/auth/logout")) {
        // Only this access token is removed; refresh tokens stay valid.
        m_accessTokens.removeAll(bearer(request));
        return Reply::success(QJsonValue::Null);
    }
    if (method == "GET" && path == QStringLiteral("/auth/me"))
        return Reply::success(user());
    if (method == "GET" && path == QStringLiteral("/keys")) {
        const QUrlQuery query(request.path.section(u'?', 1));
        // A missing or non-positive page_size becomes 1, and only the first page is ever returned:
        // with three keys and page_size 2, two items come back with total 3.
        const int pageSize = std::max(1, query.queryItemValue(QStringLiteral("page_size")).toInt());
        QJsonArray items;
        for (qsizetype i = 0; i < std::min<qsizetype>(pageSize, m_keys.size()); ++i)
            items.append(m_keys.at(i));
        return Reply::success(QJsonObject{{QStringLiteral("items"), items},
                                          {QStringLiteral("total"), m_keys.size()},
                                          {QStringLiteral("page"), 1},
                                          {QStringLiteral("page_size"), pageSize}});
    }
    if (method == "POST" && path == QStringLiteral("/keys")) {
        const QJsonObject body = request.json();
        const QJsonValue groupID = body.value(QStringLiteral("group_id"));
        // group_id must be a number naming an existing group; otherwise nothing is added.
        if (!groupID.isDouble() || !groupByID(groupID.toInt()))
            return Reply::failure(400, 400, QStringLiteral("Group not found"));
        return Reply::success(
            addKey(body.value(QStringLiteral("name")).toString(), groupID.toInt()));
    }
    if (method == "POST" && path == QStringLiteral("/keys/defaults"))
        return createDefaultKeys();
    if (method == "GET" && path == QStringLiteral("/groups/available"))
        return Reply::success(m_groups);
    return Reply::failure(404, 404, QStringLiteral("Not Found"));
}

StandInService::Reply StandInService::login(const QJsonObject &body)
{
    // Credentials are checked before the disabled flag, so a wrong password gets 401 even on a
    // disabled account.
    if (body.value(QStringLiteral("email")).toString() != m_account.email ||
        body.value(QStringLiteral("password")).toString() != m_account.password)
        return Reply::failure(401, 401, QStringLiteral("Invalid email or password"));
    if (m_account.disabled)
        return accountDisabled();
    // With a second-factor code set, no tokens are issued yet: a temporary token is kept until
    // login2FA() uses it.
    if (!m_account.totpCode.isEmpty()) {
        const QString temp = QStringLiteral("tmp-") + randomText(24);
        m_tempTokens.append(temp);
        return Reply::success(QJsonObject{{QStringLiteral("requires_2fa"), true},
                                          {QStringLiteral("temp_token"), temp}});
    }
    return Reply::success(loginReply());
}

StandInService::Reply StandInService::login2FA(const QJsonObject &body)
{
    const QString temp = body.value(QStringLiteral("temp_token")).toString();
    if (!m_tempTokens.contains(temp))
        return Reply::failure(401, 401, QStringLiteral("2FA session expired, please log in again"));
    // A wrong code keeps the temporary token, so the client can try again.
    if (body.value(QStringLiteral("totp_code")).toString() != m_account.totpCode)
        return Reply::failure(400, 400, QStringLiteral("Invalid TOTP code"));
    // After success the temporary token is gone, so using it again gives 401.
    m_tempTokens.removeAll(temp);
    return Reply::success(loginReply());
}

StandInService::Reply StandInService::refresh(const QJsonObject &body)
{
    const QString token = body.value(QStringLiteral("refresh_token")).toString();
    // An empty or unknown refresh token gives 401.
    if (token.isEmpty() || !m_refreshTokens.contains(token))
        return Reply::failure(401, 401, QStringLiteral("Invalid refresh token"));
    QJsonObject reply{{QStringLiteral("access_token"), makeAccessToken()},
                      {QStringLiteral("expires_in"), 3600},
                      {QStringLiteral("token_type"), QStringLiteral("Bearer")}};
    // When tokens rotate, the used one stops working and the new one is returned; otherwise the
    // same token keeps working and the reply has no refresh_token.
    if (m_refreshRotates) {
        m_refreshTokens.removeAll(token);
        const QString next = QStringLiteral("rt-") + randomText(32);
        m_refreshTokens.append(next);
        reply.insert(QStringLiteral("refresh_token"), next);
    }
    return Reply::success(reply);
}

StandInService::Reply StandInService::createDefaultKeys()
{
    // One key per group named by the default specs (two tools may share a
    // group), and only for an account that has no keys yet.
    int created = 0;
    if (m_keys.isEmpty()) {
        QList<int> done;
        const QJsonArray specs = m_toolboxSettings.value(QStringLiteral("default_keys")).toArray();
        for (const QJsonValue &spec : specs) {
            const int groupID = spec.toObject().value(QStringLiteral("group_id")).toInt();
            // done keeps two specs naming one group to a single key.
            if (done.contains(groupID))
                continue;
            // Specs naming an unknown group add nothing and are not counted: specs for groups 1, 1
            // and 2 with both groups known create 2 keys.
            if (const auto found = groupByID(groupID)) {
                addKey(found->value(QStringLiteral("name")).toString(), groupID);
                done.append(groupID);
                ++created;
            }
        }
    }
    // An account that already has keys gets created 0 and nothing changes.
    return Reply::success(QJsonObject{{QStringLiteral("created"), created}});
}

StandInService::Reply StandInService::accountDisabled()
{
    return Reply::failure(403, 403, QStringLiteral("Account disabled"));
}

// --- account state -----------------------------------------------------------

QJsonObject StandInService::user() const
{
    // The id is always 1 and the username is the email's part before '@'.
    return {{QStringLiteral("id"), 1},
            {QStringLiteral("email"), m_account.email},
            {QStringLiteral("username"), m_account.email.section(u'@', 0, 0)},
            {QStringLiteral("balance"), m_account.balance},
            {QStringLiteral("role"), QStringLiteral("user")},
            {QStringLiteral("status"), QStringLiteral("active")}};
}

QString StandInService::makeAccessToken()
{
    // Shaped like the service's tokens: a JWT whose "exp" is one hour ahead.
    const qint64 exp = QDateTime::currentSecsSinceEpoch() + 3600;
    const QByteArray header = base64url(R"({"alg":"HS256","typ":"JWT"})");
    // The serial in "n" makes every payload differ, even for two tokens made in the same second.
    const QByteArray payload = base64url(QJsonDocument(QJsonObject{
                                                           {QStringLiteral("sub"), 1},
                                                           {QStringLiteral("exp"), exp},
                                                           {QStringLiteral("n"), ++m_serial},
                                                       })
                                             .toJson(QJsonDocument::Compact));
    // The third part is random text, not a signature; a token is valid only because m_accessTokens
    // holds it.
    const QString token = QString::fromLatin1(header + '.' + payload + '.') + randomText(16);
    m_accessTokens.append(token);
    return token;
}

QPair<QString, QString> StandInService::issueTokens()
{
    const QString access = makeAccessToken();
    const QString refreshToken = QStringLiteral("rt-") + randomText(32);
    m_refreshTokens.append(refreshToken);
    return {access, refreshToken};
}

QJsonObject StandInService::loginReply()
{
    const auto [access, refreshToken] = issueTokens();
    return {{QStringLiteral("access_token"), access},
            {QStringLiteral("refresh_token"), refreshToken},
            {QStringLiteral("expires_in"), 3600},
            {QStringLiteral("token_type"), QStringLiteral("Bearer")},
            {QStringLiteral("user"), user()}};
}

// Afterwards every bearer token gets 401 while refresh tokens still work, as after an expiry.
void StandInService::expireAccessTokens()
{
    m_accessTokens.clear();
}

void StandInService::revokeRefreshTokens()
{
    m_refreshTokens.clear();
}

bool StandInService::isValidAccessToken(const QString &token) const
{
    return !token.isEmpty() && m_accessTokens.contains(token);
}

// The first group with the id wins; a group without "id" reads as 0.
std::optional<QJsonObject> StandInService::groupByID(int id) const
{
    for (const QJsonValue &value : m_groups) {
        const QJsonObject object = value.toObject();
        if (object.value(QStringLiteral("id")).toInt() == id)
            return object;
    }
    return std::nullopt;
}

QJsonObject StandInService::addKey(const QString &name, int groupID)
{
    const QJsonObject keyGroup = groupByID(groupID).value_or(QJsonObject());
    // Keys and access tokens share m_serial, so key ids are unique but not consecutive: after one
    // token, the next key gets 102.
    const QJsonObject key{{QStringLiteral("id"), 100 + ++m_serial},
                          {QStringLiteral("key"), QString(keyPrefix() + randomText(48))},
                          {QStringLiteral("name"), name},
                          {QStringLiteral("status"), QStringLiteral("active")},
                          {QStringLiteral("quota"), 0},
                          {QStringLiteral("quota_used"), 0},
                          {QStringLiteral("group_id"), groupID},
                          {QStringLiteral("group"), keyGroup}};
    m_keys.append(key);
    return key;
}

// --- downloads ---------------------------------------------------------------

QString StandInService::publishDiskImage(const QString &name, const QByteArray &bytes)
{
    // Publishing a name again replaces its bytes; route() serves it under "/download/".
    m_downloads.insert(name, bytes);
    return url() + QStringLiteral("/download/") + name;
}

QJsonObject StandInService::manifestFor(const QString &version, const QString &imageURL,
                                        const QByteArray &imageBytes) const
{
    // The manifest carries the image's SHA-256 in lowercase hex and its size in bytes; this only
    // builds it and sets no member.
    const QString sha = QString::fromLatin1(
        QCryptographicHash::hash(imageBytes, QCryptographicHash::Sha256).toHex());
    return {{QStringLiteral("version"), version},
            {QStringLiteral("notes"), QJsonArray{QStringLiteral("新版本")}},
            {QStringLiteral("page"), QString(url() + QStringLiteral("/download/#toolbox"))},
            {QStringLiteral("mac"), QJsonObject{{QStringLiteral("url"), imageURL},
                                                {QStringLiteral("sha256"), sha},
                                                {QStringLiteral("size"), imageBytes.size()}}}};
}

/*
 * Builds the script that carries the app's login into the site's pages, plus the helpers it needs.
 * authBootstrapScript takes the expiry from jwtExpiryMillis, quotes the token and the user JSON
 * through js, and guards the script with the origin from webOrigin. escapeSolidus is applied to
 * every piece of JSON text placed in the script, so no closing script tag can form inside it.
 */
#include "account/model/LoginBridge.h"

#include <cmath>

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace {

// Qt's JSON writer leaves "/" alone; inside JSON text a slash can only stand
// in a string, where "\/" means the same.
QByteArray escapeSolidus(QByteArray json)
{
    // For example, {"u":"a/b"} becomes {"u":"a\/b"}.
    return json.replace('/', QByteArrayLiteral("\\/"));
}

// The user object as compact JSON text, or "{}" without one. The caller quotes it again through
// js, so the page stores it as a string of JSON.
QString userText(const std::optional<QJsonObject> &user)
{
    if (!user)
        return QStringLiteral("{}");
    return QString::fromUtf8(escapeSolidus(QJsonDocument(*user).toJson(QJsonDocument::Compact)));
}

} // namespace

std::optional<qint64> jwtExpiryMillis(const QString &token)
{
    // Skipping empty parts means the payload is the second non-empty piece, so "a..b" reads "b" as
    // the payload.
    const QStringList pieces = token.split(u'.', Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return std::nullopt;
    QByteArray payload = pieces.at(1).toUtf8();
    // Converts the base64url alphabet to standard base64 and pads it to a multiple of 4: a
    // 10-character payload gets two "=".
    payload.replace('-', '+').replace('_', '/');
    while (payload.size() % 4 != 0)
        payload.append('=');

    const auto decoded =
        QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*decoded);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue exp = document.object().value(QStringLiteral("exp"));
    if (!exp.isDouble())
        return std::nullopt;

    // For example, an exp of 12.3456 gives 12345.6, which truncates to 12345.
    const double millis = std::trunc(exp.toDouble() * 1000);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(millis) || millis >= limit || millis < -limit)
        return std::nullopt;
    return static_cast<qint64>(millis);
}

QString js(const QString &text)
{
    // Wrapping the text in a one-element array lets Qt's writer quote and escape it; dropping the
    // first and last bytes (the brackets) leaves the string literal.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    if (array.size() < 2)
        return QStringLiteral("\"\"");
    return QString::fromUtf8(escapeSolidus(array.sliced(1, array.size() - 2)));
}

QString webOrigin(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    const int defaultPort = scheme == QStringLiteral("http")    ? 80
                            : scheme == QStringLiteral("https") ? 443
                                                                : -1;
    if (!url.isValid() || defaultPort < 0 || url.host().isEmpty())
        return {};
    // An IPv6 host such as ::1 becomes "[::1]". A default port is dropped, so https with 443 gives
    // no port while 8443 is kept.
    QString host = url.host(QUrl::FullyEncoded);
    if (host.contains(u':'))
        host = u'[' + host + u']';
    const int port = url.port(defaultPort);
    return scheme + QStringLiteral("://") + host +
           (port == defaultPort ? QString() : u':' + QString::number(port));
}

QString authBootstrapScript(const Session &session, const std::optional<QJsonObject> &user,
                            const QUrl &site)
{
    const qint64 expiry = jwtExpiryMillis(session.accessToken)
                              .value_or(QDateTime::currentMSecsSinceEpoch() + 3'600'000);
    const QString token = js(session.accessToken);
    const QString userLiteral = js(userText(user));
    // The storage is rewritten only when the marker key differs from the current token or
    // auth_token is missing. A changed token replaces all four entries, while an unchanged one
    // leaves what the page stored alone. Any exception, for example when storage is unavailable,
    // is swallowed.
    const QStringList lines{
        QStringLiteral("(function(){try{"),
        // An empty origin never matches: an opaque document's origin is "null".
        QStringLiteral("  if(location.origin!==") + js(webOrigin(site)) +
            QStringLiteral(")return;"),
        QStringLiteral("  var k='qorvex_toolbox_token';"),
        QStringLiteral("  if(localStorage.getItem(k)!==") + token +
            QStringLiteral("||!localStorage.getItem('auth_token')){"),
        QStringLiteral("    localStorage.setItem('auth_token',") + token + QStringLiteral(");"),
        QStringLiteral("    localStorage.setItem('auth_user',") + userLiteral +
            QStringLiteral(");"),
        QStringLiteral("    localStorage.removeItem('refresh_token');"),
        QStringLiteral("    localStorage.setItem('token_expires_at','") + QString::number(expiry) +
            QStringLiteral("');"),
        QStringLiteral("    localStorage.setItem(k,") + token + QStringLiteral(");"),
        QStringLiteral("  }"),
        QStringLiteral("}catch(e){}})();"),
    };
    return lines.join(u'\n');
}

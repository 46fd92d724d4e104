/*
 * Builds a JSON web token by hand and checks the in-app web login. jwtExpiryMillis must read the
 * token's exp back in milliseconds. authBootstrapScript must store the token and expiry in page
 * storage, clear any refresh token without revealing it, and escape hostile characters in the
 * token.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "account/model/LoginBridge.h"
#include "account/stores/Session.h"
#include "devmodes/SelfTestFixtures.h"
#include "devmodes/SelfTestGroups.h"
#include "devmodes/SelfTestHarness.h"
#include "engine/catalogue/Settings.h"

using namespace SelfTestFixtures;

namespace {

// Expiry in seconds, written as exp in the token payload.
constexpr qint64 expirySeconds = 1893456000;

// URL-safe base64 without trailing '=' padding, as used for each token segment.
QString base64url(const QByteArray &bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A three-segment login token whose payload carries "exp" and "sub".
QString loginToken()
{
    const QJsonObject header{{QStringLiteral("alg"), QStringLiteral("HS256")},
                             {QStringLiteral("typ"), QStringLiteral("JWT")}};
    const QJsonObject payload{{QStringLiteral("exp"), expirySeconds},
                              {QStringLiteral("sub"), QStringLiteral("1")}};
    // Joins header, payload and signature with dots. The signature segment is a fixed string,
    // since only the payload is read.
    return base64url(QJsonDocument(header).toJson(QJsonDocument::Compact)) + u'.' +
           base64url(QJsonDocument(payload).toJson(QJsonDocument::Compact)) + u'.' +
           base64url("selftest-signature");
}

} // namespace

namespace SelfTestGroups {

void webLogin(SelfTestHarness &t, SelfTestState &)
{
    t.header(QStringLiteral("应用内网页登录"));
    const QString token = loginToken();
    // exp is in seconds, and the expected value is that times 1000.
    const qint64 expiryMillis = expirySeconds * 1000;
    t.check(jwtExpiryMillis(token) == expiryMillis, QStringLiteral("读出令牌过期时间"));

    // The refresh token "rt-hidden" serves as a marker that must not appear anywhere in the
    // script.
    const Session s1{token, QStringLiteral("rt-hidden"), exampleEmail};
    const QJsonObject user{{QStringLiteral("id"), 1}, {QStringLiteral("email"), exampleEmail}};
    const QString j1 = authBootstrapScript(s1, user, QUrl(SITE()));
    t.check(j1.contains(QStringLiteral("localStorage.setItem('auth_token'")) &&
                j1.contains(QString::number(expiryMillis)),
            QStringLiteral("写入网站登录令牌和过期时间"));
    t.check(!j1.contains(QStringLiteral("rt-hidden")) &&
                j1.contains(QStringLiteral("removeItem('refresh_token')")),
            QStringLiteral("不把 refresh token 交给网页"));

    // A token holding a double quote, an apostrophe and a closing script tag. It must come out as
    // a double-quoted string with \" and <\/ so it cannot end the string or the script block.
    const Session s2{QStringLiteral("a\"b'c</script>"), QString(), QString()};
    const QString j2 = authBootstrapScript(s2, std::nullopt, QUrl(SITE()));
    t.check(j2.contains(QStringLiteral("\"a\\\"b'c<\\/script>\"")),
            QStringLiteral("令牌里的特殊字符被正确转义"));
}

} // namespace SelfTestGroups

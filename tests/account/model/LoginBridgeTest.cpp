#include "account/model/LoginBridge.h"

#include <utility>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A token whose payload is the given JSON text, base64url without padding.
QString tokenWithPayload(const QByteArray &payload)
{
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") +
           QString::fromLatin1(
               payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
           QStringLiteral(".sig");
}

// Expiry in milliseconds, truncated; every unreadable form gives nothing.
TEST(JwtExpiry, ReadableAndUnreadable)
{
    EXPECT_EQ(jwtExpiryMillis(tokenWithPayload(R"({"exp":1})")), 1000);
    EXPECT_EQ(jwtExpiryMillis(tokenWithPayload(R"({"exp":2.0009})")), 2000);
    EXPECT_EQ(jwtExpiryMillis(tokenWithPayload(R"({"exp":-1.5})")), -1500);
    EXPECT_EQ(jwtExpiryMillis(tokenWithPayload(R"({"exp":1893456000,"sub":"x"})")), 1893456000000);
    // Payload bytes that encode with "-" and "_" and need two "=" of padding.
    const QByteArray urlSafe = R"({"exp":7,"n":"??>>"})";
    ASSERT_TRUE(tokenWithPayload(urlSafe).contains(u'_') ||
                tokenWithPayload(urlSafe).contains(u'-'));
    EXPECT_EQ(jwtExpiryMillis(tokenWithPayload(urlSafe)), 7000);
    EXPECT_EQ(jwtExpiryMillis(QStringLiteral("..") + tokenWithPayload(R"({"exp":3})")), 3000);

    const QStringList unreadable{
        QStringLiteral("no-dot-at-all"),
        QStringLiteral("header."),
        QStringLiteral("a.!!!!.c"),
        tokenWithPayload("not json"),
        tokenWithPayload("[1,2]"),
        tokenWithPayload(R"({"exp":"1"})"),
        tokenWithPayload(R"({"iat":1})"),
        tokenWithPayload(R"({"exp":1e300})"),
        tokenWithPayload(R"({"exp":9223372036854775.808})"),
    };
    for (const QString &token : unreadable)
        EXPECT_FALSE(jwtExpiryMillis(token).has_value()) << token.toStdString();
}

// A literal escapes quote, reverse solidus, solidus and control characters,
// and leaves single quotes and other characters alone.
TEST(JsLiteral, Escaping)
{
    EXPECT_EQ(js(QString()), QStringLiteral("\"\""));
    EXPECT_EQ(js(QStringLiteral("a\"b'c\\d</script>")), QStringLiteral(R"("a\"b'c\\d<\/script>")"));
    EXPECT_EQ(js(QStringLiteral("中文 ✓")), QStringLiteral("\"中文 ✓\""));
    const QString control = js(QStringLiteral("a\nb\tc") + QChar(0x01));
    EXPECT_FALSE(control.contains(u'\n'));
    EXPECT_EQ(QJsonDocument::fromJson("[" + control.toUtf8() + "]").array().at(0).toString(),
              QStringLiteral("a\nb\tc") + QChar(0x01));
}

// The origin as a browser writes it: scheme and host in lower case, the host
// in ASCII form and IPv6 in brackets, the port only when not the default.
// No web origin for other schemes or without a host.
TEST(WebOrigin, AsTheBrowserWritesIt)
{
    const std::pair<const char *, const char *> cases[] = {
        {"http://127.0.0.1:8080/purchase?x=1#y", "http://127.0.0.1:8080"},
        {"http://localhost:8080", "http://localhost:8080"},
        {"HTTPS://Example.COM/", "https://example.com"},
        {"https://example.com:443/a", "https://example.com"},
        {"http://example.com:80", "http://example.com"},
        {"http://example.com:443", "http://example.com:443"},
        {"https://user:pw@example.com:8443/", "https://example.com:8443"},
        {"http://[::1]:9000/", "http://[::1]:9000"},
        {"https://bücher.example/", "https://xn--bcher-kva.example"},
        {"file:///etc/passwd", ""},
        {"data:text/html,x", ""},
        {"about:blank", ""},
        {"http:///path-only", ""},
        {"", ""},
    };
    for (const auto &[address, origin] : cases)
        EXPECT_EQ(webOrigin(QUrl(QString::fromUtf8(address))), QString::fromUtf8(origin))
            << address;
}

// The guard is the first statement, with the site's origin as a literal;
// without a web origin it compares with the empty literal, which no
// document's origin equals.
TEST(AuthBootstrapScript, GuardNamesTheSiteOrigin)
{
    const Session session{QStringLiteral("t"), QString(), QString()};
    const auto guardOf = [&](const QString &site) {
        return authBootstrapScript(session, std::nullopt, QUrl(site)).split(u'\n').value(1);
    };
    EXPECT_EQ(guardOf(QStringLiteral("http://127.0.0.1:8080/")),
              QStringLiteral(R"(  if(location.origin!=="http:\/\/127.0.0.1:8080")return;)"));
    EXPECT_EQ(guardOf(QStringLiteral("https://Site.example:443/api")),
              QStringLiteral(R"(  if(location.origin!=="https:\/\/site.example")return;)"));
    for (const char *noOrigin : {"", "not a url", "file:///tmp/site", "data:text/html,x"})
        EXPECT_EQ(guardOf(QString::fromUtf8(noOrigin)),
                  QStringLiteral(R"(  if(location.origin!=="")return;)"))
            << noOrigin;
}

// The eleven lines, byte for byte, with the token three times as one literal.
TEST(AuthBootstrapScript, ExactLines)
{
    const QString token = tokenWithPayload(R"({"exp":1700000000})");
    const Session session{token, QStringLiteral("refresh-secret"), QStringLiteral("a@b.c")};
    const QJsonObject user{{QStringLiteral("email"), QStringLiteral("a@b.c")},
                           {QStringLiteral("avatar"), QStringLiteral("https://x/y")}};
    const QString t = u'"' + token + u'"';
    const QString expected =
        QStringLiteral("(function(){try{\n"
                       "  if(location.origin!==\"https:\\/\\/site.example:8443\")return;\n"
                       "  var k='qorvex_toolbox_token';\n"
                       "  if(localStorage.getItem(k)!==") +
        t +
        QStringLiteral("||!localStorage.getItem('auth_token')){\n"
                       "    localStorage.setItem('auth_token',") +
        t +
        QStringLiteral(");\n"
                       "    localStorage.setItem('auth_user',"
                       R"("{\"avatar\":\"https:\\\/\\\/x\\\/y\",\"email\":\"a@b.c\"}");)"
                       "\n"
                       "    localStorage.removeItem('refresh_token');\n"
                       "    localStorage.setItem('token_expires_at','1700000000000');\n"
                       "    localStorage.setItem(k,") +
        t +
        QStringLiteral(");\n"
                       "  }\n"
                       "}catch(e){}})();");
    const QString script =
        authBootstrapScript(session, user, QUrl(QStringLiteral("https://site.example:8443/")));
    EXPECT_EQ(script, expected);
    EXPECT_FALSE(script.contains(QStringLiteral("refresh-secret")));
    EXPECT_EQ(script.count(t), 3);
}

// A hostile token appears only escaped; no user gives the literal of {}; an
// unreadable expiry falls back to one hour from now.
TEST(AuthBootstrapScript, HostileTokenAndFallbacks)
{
    const QString token = QStringLiteral("ab\"c'd</script><script>alert(1)//");
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QString script = authBootstrapScript(Session{token, QString(), QString()}, std::nullopt,
                                               QUrl(QStringLiteral("http://127.0.0.1:1")));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    EXPECT_FALSE(script.contains(token));
    EXPECT_FALSE(script.contains(QStringLiteral("</script>")));
    EXPECT_EQ(script.count(QStringLiteral(R"("ab\"c'd<\/script><script>alert(1)\/\/")")), 3);

    const QStringList lines = script.split(u'\n');
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[5], QStringLiteral(R"(    localStorage.setItem('auth_user',"{}");)"));
    const QString expiryLine = lines[7];
    const QString prefix = QStringLiteral("    localStorage.setItem('token_expires_at','");
    ASSERT_TRUE(expiryLine.startsWith(prefix) && expiryLine.endsWith(QStringLiteral("');")));
    const qint64 expiry =
        expiryLine.mid(prefix.size(), expiryLine.size() - prefix.size() - 3).toLongLong();
    EXPECT_GE(expiry, before + 3'600'000);
    EXPECT_LE(expiry, after + 3'600'000);
}

} // namespace

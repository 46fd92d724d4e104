/*
 * Builds and sends the request for the update manifest. address appends a time item to the
 * configured address, and request sets cache bypass, timeout, user agent and redirect policy.
 * fetch then reads the body through BoundedReply under a whole-reply deadline. It accepts the
 * result only after a finished read, no transport error and status 200, and then parses it with
 * UpdateInfo::parse.
 */
#include "updater/ManifestRequest.h"

#include <memory>

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcessEnvironment>

#include <QCoroNetworkReply>

#include "account/service/BoundedReply.h"
#include "engine/catalogue/Settings.h"
#include "updater/SecureRedirects.h"
#include "updater/Version.h"

QString manifestURLFrom(const std::optional<QString> &environmentValue)
{
    // A variable that is set but empty yields an empty address, not the default. The empty address
    // then fails to parse in address.
    return environmentValue ? *environmentValue
                            : SITE() + QStringLiteral("/download/toolbox-latest.json");
}

const QString &UPDATE_MANIFEST_URL()
{
    // The function-local static is initialised once, on the first call, so later changes to the
    // environment are not seen.
    static const QString address = [] {
        const auto env = QProcessEnvironment::systemEnvironment();
        const QString name = QStringLiteral("QORVEX_UPDATE_URL");
        return manifestURLFrom(env.contains(name) ? std::optional(env.value(name)) : std::nullopt);
    }();
    return address;
}

namespace ManifestRequest {

std::optional<QUrl> address(const QString &manifestURL, qint64 nowSeconds)
{
    QUrl url(manifestURL, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    // Appended to the encoded query as it stands, so the existing items keep
    // their order and their exact form.
    const QString item = QStringLiteral("t=") + QString::number(nowSeconds);
    const QString query = url.query(QUrl::FullyEncoded);
    url.setQuery(query.isEmpty() ? item : query + u'&' + item, QUrl::StrictMode);
    // The rebuilt query is checked again, because StrictMode can reject the combined form.
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QNetworkRequest request(const QUrl &address, std::chrono::milliseconds timeout)
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // With the default, this is 15000 ms without any received byte.
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QString(QStringLiteral("qorvex-toolbox-mac/") + APP_VERSION()));
    SecureRedirects::prepare(request);
    return request;
}

QCoro::Task<std::optional<UpdateInfo>> fetch(QNetworkAccessManager &network, QString manifestURL,
                                             std::chrono::milliseconds timeout)
{
    const std::optional<QUrl> url = address(manifestURL, QDateTime::currentSecsSinceEpoch());
    if (!url)
        co_return std::nullopt;
    // The reply is released through deleteLater on every exit from fetch, including each early
    // co_return.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        network.get(request(*url, timeout)), [](QNetworkReply *r) { r->deleteLater(); });
    // The request's own time-out restarts with every byte; the deadline does not.
    const BoundedReply::Body body =
        co_await BoundedReply::read(*reply, BoundedReply::defaultLimit, timeout);
    // A body cut off by the size limit or the deadline is dropped before the reply's own error or
    // status is checked.
    if (body.outcome != BoundedReply::Outcome::finished)
        co_return std::nullopt;
    if (reply->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        co_return std::nullopt;
    co_return UpdateInfo::parse(body.bytes);
}

} // namespace ManifestRequest

#include "account/service/API.h"

#include <cmath>
#include <memory>

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <QCoroNetworkReply>

#include "account/service/APIError.h"
#include "account/service/BoundedReply.h"
#include "account/service/Network.h"
#include "account/service/OneShotBody.h"
#include "account/service/TranslateMessage.h"
#include "engine/catalogue/Settings.h"

namespace {

struct Config
{
    std::optional<QString> site;
    std::chrono::milliseconds timeout = API::defaultTimeout;
};

Config &config()
{
    static Config value;
    return value;
}

QNetworkAccessManager &network()
{
    return sharedNetwork();
}

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, DeleteLater>;

QNetworkRequest baseRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    // Both requests carry a secret as bearer token; Qt would repeat it to
    // whatever host a redirect names.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

// No HTTP reply at all: the connection, the TLS handshake, a proxy or the
// time-out failed. HTTP error statuses also set error(), but with a status.
bool transportFailed(const QNetworkReply &reply)
{
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::NoError)
        return false;
    if (error < QNetworkReply::ContentAccessDenied) // connection and proxy errors
        return true;
    return !reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// The body within the size limit and the time-out, which runs from the start
// of the request; a reply past either fails as the network does.
QCoro::Task<QByteArray> boundedBody(QNetworkReply &reply)
{
    const BoundedReply::Body body =
        co_await BoundedReply::read(reply, BoundedReply::defaultLimit, config().timeout);
    switch (body.outcome) {
    case BoundedReply::Outcome::timedOut:
        throw APIError::network(QStringLiteral("请求超时"));
    case BoundedReply::Outcome::tooLarge:
        throw APIError::network(QStringLiteral("服务器返回的内容过大"));
    case BoundedReply::Outcome::finished:
        break;
    }
    co_return body.bytes;
}

int statusOf(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// A reply that is not the service's envelope counts as its answer only with a
// 4xx status: a 5xx or 200 page comes from a gateway or a captive portal as
// often as from the service.
APIError httpError(int status, bool envelope = false)
{
    const bool refusal = envelope ? status < 500 : (status >= 400 && status < 500);
    return APIError::server(
        translateMessage(QStringLiteral("服务器返回 HTTP ") + QString::number(status)), refusal);
}

// "code" counts as success when it is a number (booleans as 0 and 1) whose
// integer part is 0; a code given as text never does.
bool isSuccessCode(const QJsonValue &code)
{
    if (code.isBool())
        return !code.toBool();
    return code.isDouble() && std::trunc(code.toDouble()) == 0;
}

} // namespace

namespace API {

QString site()
{
    return config().site.value_or(SITE());
}

void setSite(std::optional<QString> site)
{
    config().site = std::move(site);
}

std::chrono::milliseconds timeout()
{
    return config().timeout;
}

void setTimeout(std::chrono::milliseconds timeout)
{
    config().timeout = timeout;
}

QCoro::Task<QJsonValue> call(QString path, QString method, std::optional<QJsonObject> body,
                             std::optional<QString> token)
{
    const QUrl url(site() + QStringLiteral("/api/v1") + path, QUrl::StrictMode);
    if (!url.isValid())
        throw APIError::server(QStringLiteral("地址错误"), false);

    QNetworkRequest request = baseRequest(url);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept-Language", "zh-CN");
    request.setRawHeader("User-Agent", "qorvex-toolbox-mac/1.0");
    if (token)
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());

    const QByteArray verb = method.toUtf8();
    ReplyPtr reply;
    if (body) {
        // Never sent twice by Qt: a request with a body may make something.
        auto *bytes = new OneShotBody(QJsonDocument(*body).toJson(QJsonDocument::Compact));
        request.setHeader(QNetworkRequest::ContentLengthHeader, bytes->size());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        reply.reset(network().sendCustomRequest(request, verb, bytes));
        bytes->setParent(reply.get());
    } else {
        reply.reset(network().sendCustomRequest(request, verb));
    }
    const QByteArray bytes = co_await boundedBody(*reply);

    // Qt's own text for this says nothing ("Unknown error").
    if (reply->error() == QNetworkReply::ContentReSendError)
        throw APIError::network(QStringLiteral("连接在回复前断开"));
    if (transportFailed(*reply))
        throw APIError::network(reply->errorString());
    const int status = statusOf(*reply);
    const bool unauthorized = status == 401 && token.has_value();

    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (unauthorized)
        throw APIError::unauthorized();
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw httpError(status);

    const QJsonObject envelope = document.object();
    if (isSuccessCode(envelope.value(QStringLiteral("code")))) {
        const QJsonValue data = envelope.value(QStringLiteral("data"));
        co_return data.isUndefined() ? QJsonValue(QJsonValue::Null) : data;
    }
    const QJsonValue message = envelope.value(QStringLiteral("message"));
    if (message.isString())
        throw APIError::server(translateMessage(message.toString()), status < 500);
    throw httpError(status, true);
}

QCoro::Task<ModelsReply> models(QString key)
{
    const QUrl url(site() + QStringLiteral("/v1/models"), QUrl::StrictMode);
    if (!url.isValid())
        co_return ModelsReply{};

    QNetworkRequest request = baseRequest(url);
    request.setRawHeader("Authorization", "Bearer " + key.toUtf8());
    ReplyPtr reply(network().get(request));
    QByteArray bytes;
    try {
        bytes = co_await boundedBody(*reply);
    } catch (const APIError &) {
        co_return ModelsReply{};
    }
    if (transportFailed(*reply))
        co_return ModelsReply{};

    ModelsReply result{statusOf(*reply), {}};
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonValue data = document.object().value(QStringLiteral("data"));
    if (!data.isArray())
        co_return result;
    const QJsonArray items = data.toArray();
    // "data" counts only as a whole array of objects.
    for (const QJsonValue &item : items) {
        if (!item.isObject())
            co_return result;
    }
    for (const QJsonValue &item : items) {
        const QJsonValue id = item.toObject().value(QStringLiteral("id"));
        if (id.isString())
            result.models.append(id.toString());
    }
    co_return result;
}

} // namespace API

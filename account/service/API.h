#pragma once

#include <chrono>
#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <QCoroTask>

// The only code that talks to the service's JSON API. Stateless: every call
// builds its request from the site address, sends it through the thread's
// shared network manager and reads the reply envelope {code, data, message}.
// Nothing here is logged: requests carry passwords and tokens.
namespace API {

inline constexpr std::chrono::milliseconds defaultTimeout{25'000};

// What the models probe learnt: the HTTP status (0 without an HTTP reply) and
// the model ids the service lists for the key, in its order.
struct ModelsReply
{
    int code = 0;
    QStringList models;

    friend bool operator==(const ModelsReply &, const ModelsReply &) = default;
};

// The envelope's "data" (null when absent). Throws APIError; a 401 counts as
// unauthorised only when a token was sent (an empty token is still sent).
QCoro::Task<QJsonValue> call(QString path, QString method = QStringLiteral("GET"),
                             std::optional<QJsonObject> body = std::nullopt,
                             std::optional<QString> token = std::nullopt);

// Which models the key may use, asked with the key itself as bearer token.
// Never fails: no answer gives (0, nothing).
QCoro::Task<ModelsReply> models(QString key);

// The site every request goes to: SITE unless replaced (tests, stand-ins).
QString site();
void setSite(std::optional<QString> site);

// The time-out of both requests, counted from the start of the request:
// 25 seconds unless replaced (tests). A reply that is not whole by then, or
// whose body exceeds a few MiB, fails as the network does.
std::chrono::milliseconds timeout();
void setTimeout(std::chrono::milliseconds timeout);

} // namespace API

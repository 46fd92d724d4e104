#pragma once

#include <chrono>
#include <optional>

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include "updater/UpdateInfo.h"

class QNetworkAccessManager;

// QORVEX_UPDATE_URL verbatim when set, else the site's manifest address. Read once.
const QString &UPDATE_MANIFEST_URL();

// The manifest address for a given value of QORVEX_UPDATE_URL (nothing = unset).
QString manifestURLFrom(const std::optional<QString> &environmentValue);

// The request for the update manifest. Every check goes past caches: it
// carries the time as query item "t" and never reads cached data.
namespace ManifestRequest {

inline constexpr std::chrono::milliseconds defaultTimeout{15000};

// The manifest address with "t" = nowSeconds appended after its own query
// items; nothing when the address does not parse.
std::optional<QUrl> address(const QString &manifestURL, qint64 nowSeconds);

// A GET that always reaches the network, identified by the running version,
// that follows redirects to https addresses only (SecureRedirects).
QNetworkRequest request(const QUrl &address, std::chrono::milliseconds timeout);

// The manifest the service publishes, or nothing on any failure: a bad
// address, a transport error, a status other than 200, a body larger than a
// few MiB, a reply not whole within the time-out from the start of the
// request, or a body that is no manifest. Never throws.
QCoro::Task<std::optional<UpdateInfo>> fetch(QNetworkAccessManager &network,
                                             QString manifestURL = UPDATE_MANIFEST_URL(),
                                             std::chrono::milliseconds timeout = defaultTimeout);

} // namespace ManifestRequest

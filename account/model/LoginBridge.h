#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include "account/stores/Session.h"

// Carries the application's login into the service's account pages: a
// script run at the start of every document places the access token, the
// user object and the token's expiry into the page's local storage. The
// refresh token never reaches the page, and the script writes only in a
// document of the site's own origin: a page can move the view anywhere
// (redirects, scripts, links), and the script goes along.

// The token's "exp" claim in milliseconds since 1970, truncated; nothing when
// the token has no readable numeric expiry.
std::optional<qint64> jwtExpiryMillis(const QString &token);

// The text as a double-quoted JSON string literal, with "/" written as "\/"
// so that no closing script tag can appear in it.
QString js(const QString &text);

// The origin a browser gives a document at this address ("http://host:port",
// the port only when not the scheme's default, the host in ASCII form);
// empty for anything but an http(s) address with a host.
QString webOrigin(const QUrl &url);

// The script for the site's documents; only the session's access token is
// used. Its first statement leaves every document whose origin is not the
// site's alone; a site without a web origin matches no document. Without a
// readable expiry the token counts as valid for one hour from now.
QString authBootstrapScript(const Session &session, const std::optional<QJsonObject> &user,
                            const QUrl &site);

#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>

#include "account/Session.h"

// Carries the application's login into the service's account pages: a
// script run at the start of every document places the access token, the
// user object and the token's expiry into the page's local storage. The
// refresh token never reaches the page.

// The token's "exp" claim in milliseconds since 1970, truncated; nothing when
// the token has no readable numeric expiry.
std::optional<qint64> jwtExpiryMillis(const QString &token);

// The text as a double-quoted JSON string literal, with "/" written as "\/"
// so that no closing script tag can appear in it.
QString js(const QString &text);

// The ten-line script; only the session's access token is used. Without a
// readable expiry the token counts as valid for one hour from now.
QString authBootstrapScript(const Session &session, const std::optional<QJsonObject> &user);

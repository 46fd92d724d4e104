#pragma once

#include <optional>

#include <QString>

#include "account/stores/Session.h"

// Keeps the login across restarts in "session.json" (owner-only). Never
// throws: a missing or damaged file, or anything but a regular file of at
// most 1 MiB, reads as no session.
namespace SessionStore {

QString path();
// A file that others may read is made owner-only as it is read.
std::optional<Session> load();
// A session is written atomically with 0600 in the file's own place (a link
// there is replaced, never written through); no session removes the file.
// The system's text of a failure, after which the file is as it was, or
// nothing when done.
std::optional<QString> save(const std::optional<Session> &session);

} // namespace SessionStore

#pragma once

#include <optional>

#include <QString>

#include "account/stores/Session.h"

// Keeps the login across restarts in "session.json" (owner-only). Never
// reports a failure: a missing or damaged file reads as no session.
namespace SessionStore {

QString path();
std::optional<Session> load();
// A session is written atomically with 0600; nothing removes the file.
void save(const std::optional<Session> &session);

} // namespace SessionStore

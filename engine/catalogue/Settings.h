#pragma once

#include <optional>

#include <QString>

// Process-wide settings read from the environment once, on first use.

// The service's site address: QORVEX_SITE verbatim when present, else the
// built-in default site address.
const QString &SITE();

// True when QORVEX_SNAPSHOT is present, whatever its value.
bool SNAPSHOT_MODE();

// The built-in site address of the build.
QString defaultSite();

// The service key prefix that begins every real API key of the service.
QString keyPrefix();

// The rule behind SITE, for a given value of QORVEX_SITE (nothing = absent).
QString siteFrom(const std::optional<QString> &environmentValue);

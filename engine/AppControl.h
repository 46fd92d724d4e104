#pragma once

#include <optional>

#include <QString>

// Finds, quits and starts the tools' applications through the platform seam.
namespace AppControl {

// The bundle identifier of an application by its name (without ".app"):
// installed bundles first, then running applications; nothing when unknown.
std::optional<QString> bundleID(const QString &appNamed);

} // namespace AppControl

#pragma once

#include <optional>

#include <QString>

// What the updater installs and starts: a real folder (not a link) named
// "*.app" that holds Contents/Info.plist and, in Contents/MacOS, a regular
// executable file named by the plist's CFBundleExecutable, a bare name. No
// link on that way may lead out of the bundle.
namespace ApplicationBundle {

// The executable's path, or nothing when the folder is no such application.
std::optional<QString> executable(const QString &bundle);

} // namespace ApplicationBundle

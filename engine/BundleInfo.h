#pragma once

#include <optional>

#include <QString>

// What an application bundle folder ("Name.app") says of itself in its
// Contents/Info.plist.
struct BundleInfo
{
    QString identifier;   // CFBundleIdentifier
    QString shortVersion; // CFBundleShortVersionString
    QString executable;   // CFBundleExecutable

    // Nothing when the folder holds no readable Info.plist.
    static std::optional<BundleInfo> read(const QString &bundlePath);
    // The executable's path inside the bundle (Contents/MacOS/<executable>).
    QString executablePath(const QString &bundlePath) const;
};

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
    // One text value of the bundle's Info.plist; nothing when the key is
    // missing or its value is not a text (an empty text stays empty).
    static std::optional<QString> value(const QString &bundlePath, const QString &key);
    // The executable's path inside the bundle (Contents/MacOS/<executable>).
    QString executablePath(const QString &bundlePath) const;
};

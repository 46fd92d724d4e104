#pragma once

#include <QString>

// The names the application goes by: its own and its maker's. The settings
// live under them (~/.config/<organisation>/<application>.conf).
struct ApplicationIdentity
{
    QString organisation; // "qorvex" of "com.qorvex.toolbox"
    QString domain;       // "qorvex.com" of "com.qorvex.toolbox"

    // The maker's name and domain from a reverse-domain bundle identifier.
    static ApplicationIdentity fromBundleIdentifier(const QString &identifier);

    // Gives the running application its name, display name, organisation and
    // domain (from the bundle identifier it was built with).
    static void install();
};

#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

// What a launcher gives the process it starts so that its window may take
// the focus: an activation token on Wayland, a startup id on X11. A later
// launch passes its own on to the running copy.
struct LaunchToken
{
    QString xdgActivationToken; // XDG_ACTIVATION_TOKEN
    QString startupId;          // DESKTOP_STARTUP_ID

    friend bool operator==(const LaunchToken &, const LaunchToken &) = default;

    // Values with a control character are dropped: they cannot be genuine
    // and could not travel on one line.
    static LaunchToken fromEnvironment(const QProcessEnvironment &environment);

    // One line without its newline, and back; a line that is not one gives
    // the empty token.
    QByteArray encoded() const;
    static LaunchToken decoded(const QByteArray &line);
};

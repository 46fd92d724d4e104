#pragma once

#include <optional>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "main/SingleInstance.h"
#include "tests/support/TempHome.h"

// The application as a user starts it, in window mode off screen, in a home
// of the test's own so that parallel tests never meet.
class Launches final
{
public:
    explicit Launches(const TempHome &temp)
        : m_environment(QProcessEnvironment::systemEnvironment())
        , m_folder(temp.file(QStringLiteral("home/Library/Application Support/qorvex-toolbox")))
    {
        for (const char *name :
             {"QORVEX_SELFTEST", "QORVEX_TEST_INSTALL_DMG", "QORVEX_SNAPSHOT",
              "QORVEX_FRAME_REPORT", "XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
            m_environment.remove(QString::fromUtf8(name));
        const QString runtime = temp.file(QStringLiteral("run"));
        QDir().mkpath(runtime);
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        m_environment.insert(QStringLiteral("HOME"), temp.file(QStringLiteral("home")));
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                             temp.file(QStringLiteral("home/.config")));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"),
                             temp.file(QStringLiteral("home/.local/share")));
        m_environment.insert(QStringLiteral("TMPDIR"), temp.path());
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Nothing reaches the network: the update check fails at once.
        m_environment.insert(QStringLiteral("QORVEX_SITE"), QStringLiteral("http://127.0.0.1:9"));
    }

    // As from the desktop: the session's display (off screen here).
    const QProcessEnvironment &environment() const { return m_environment; }

    // As from a terminal without a session: no runtime folder, no display.
    QProcessEnvironment withoutSession() const
    {
        QProcessEnvironment environment = m_environment;
        for (const char *name :
             {"XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromUtf8(name));
        environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("wl-token"));
        return environment;
    }

    void start(QProcess &process, std::optional<QProcessEnvironment> environment = {}) const
    {
        process.setProcessEnvironment(environment.value_or(m_environment));
        process.start(QStringLiteral(QORVEX_APPLICATION_EXECUTABLE), {});
    }

    // Waits until the process listens as the running copy, at another
    // address than `before`; false when it ended first.
    bool listening(QProcess &process, const QString &before = {}) const
    {
        for (int round = 0; round < 1200; ++round) {
            const QString address = SingleInstance::runningCopyAddress(m_folder);
            if (!address.isEmpty() && address != before)
                return true;
            if (process.waitForFinished(50))
                return false;
        }
        return false;
    }

    QString address() const { return SingleInstance::runningCopyAddress(m_folder); }
    // The application's folder of the launches' home.
    const QString &folder() const { return m_folder; }
    QString lockFile() const { return SingleInstance::lockFile(m_folder); }

private:
    QProcessEnvironment m_environment;
    QString m_folder;
};

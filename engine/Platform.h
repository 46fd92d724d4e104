#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

// One running instance of an application bundle.
struct RunningApplication
{
    qint64 pid = 0;
    QString bundlePath;
    std::optional<QString> bundleID;
    QString localizedName;
};

// Every operating-system call of application control goes through this seam:
// the Linux implementation below, and fakes in tests.
class Platform
{
public:
    Platform() = default;
    virtual ~Platform() = default;
    Q_DISABLE_COPY_MOVE(Platform)

    // Folders where application bundles are installed, in search order.
    virtual QStringList applicationFolders() const;
    // Running processes whose executable lies inside an application bundle.
    virtual QList<RunningApplication> runningApplications() const;

    static Platform &current();
    // Replaces the platform for the process (tests); nullptr restores the real one.
    static void install(Platform *platform);
};

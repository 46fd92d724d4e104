#pragma once

#include <QString>

// The folder an install "mounts" its image in: "qorvex-update-<UUID>" in the
// temporary folder, private to its user from the start. Its install holds a
// lock on it (flock) for as long as the folder lives, and the system drops
// the lock when the process ends, however it ends: the start-up clean-up
// removes only folders that no running install holds, and only this user's.
class MountPoint final
{
public:
    // Makes and locks a fresh mount point in the folder. Throws FileError with
    // the system's text.
    explicit MountPoint(const QString &temporaryFolder);
    // Detaches the image (InstallPlatform) and removes the folder, then lets
    // go of the lock.
    ~MountPoint();
    Q_DISABLE_COPY_MOVE(MountPoint)

    const QString &path() const { return m_path; }

    // Removes the mount points an ended install left in the folder: this
    // user's, not links, and held by no install. Failures are ignored.
    static void removeLeftovers(const QString &temporaryFolder);

private:
    QString m_path;
    int m_lock = -1;
};

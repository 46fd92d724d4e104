#pragma once

#include <QString>

// Held by an install while it stages its copy beside the application and
// swaps it in; the start-up clean-up of another process leaves the staged
// copy alone meanwhile. It is a lock on the folder that holds the application
// (flock), so every process installing into that folder sees it, whoever
// runs it; the system drops it when the process ends, however it ends, and
// no file is made beside the application.
class InstallLock final
{
public:
    explicit InstallLock(const QString &application);
    ~InstallLock();
    Q_DISABLE_COPY_MOVE(InstallLock)

    // Waits for an install by another process into the same folder to end.
    // Throws Updater::UpdateError when it does not end within a few minutes.
    // Where the folder cannot be locked at all (some network file systems)
    // the install goes on without the lock.
    void hold();
    // Takes the lock only when no install holds it. False too where the
    // folder cannot be locked: in doubt, a staged copy stays for the next
    // install to replace.
    bool tryHold();

    // The descriptor of the lock this process holds, -1 when none. A tool the
    // install starts keeps it open (clearing its close-on-exec flag between
    // fork and exec), so the lock lasts until the tool has gone too.
    static int heldDescriptor();

private:
    int m_folder = -1;
};

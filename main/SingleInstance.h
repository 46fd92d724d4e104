#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include "main/LaunchToken.h"
#include "main/LockHolder.h"

class QLocalServer;

// One running copy of the window per user. The running copy holds a lock on
// a file in the application's folder, which the system lets go when the
// process ends however it ends, listens on a local socket in a folder of its own
// that only its user can enter, and records that socket's path next to the
// lock. A later launch finds the lock held, reads the path, hands its
// launcher's token to the running copy, which brings its window forward, and
// ends. Wherever the same user launches from, the application folder is the
// same; after a crash the next launch takes the lock and clears the socket
// folder away.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    enum class Claim
    {
        running,    // this process is the running copy
        handedOver, // the running copy brings its window forward: end with 0
        unanswered, // another copy holds the lock but does not answer
        guardHeld,  // another launch holds the guard of the lock file's replacement
    };

    // How long a claim waits in all, for the lock, for the guard of a lock
    // file's replacement and for the running copy's answer, before it gives up.
    static constexpr std::chrono::milliseconds defaultWaitLimit{10000};

    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;
    Q_DISABLE_COPY_MOVE(SingleInstance)

    // Takes the lock, or hands the token over to the copy that holds it.
    // Needs no application object, so a later launch ends without ever
    // reaching the window system. Where the folder can hold no lock at all,
    // this process runs unguarded.
    Claim claim(const LaunchToken &token = {});
    void setWaitLimit(std::chrono::milliseconds limit) { m_waitLimit = limit; }
    // What held the lock, or its guard, that the last claim gave up on.
    const std::optional<LockHolder> &blocker() const { return m_blocker; }
    // The file whose lock the last claim gave up on.
    const QString &blockedFile() const { return m_blockedFile; }

    // Once the lock is taken and the application object exists: listens for
    // later launches until the application quits.
    void listen();

    // The lock file, and the file that records where the running copy listens.
    static QString lockFile(const QString &folder);
    static QString addressFile(const QString &folder);
    // Where this copy listens; empty while it does not.
    QString serverPath() const;
    // Where the running copy with that folder listens, as recorded, where
    // that lies in a folder of this user's that nobody else can enter;
    // else empty.
    static QString runningCopyAddress(const QString &folder);

    // Runs in a launch that has found no lock file it may use, just before
    // it puts one in place (tests pause a launch there). None by default.
    static void setBeforePuttingLockFile(std::function<void()> hook);

Q_SIGNALS:
    // A later launch asked the running copy to come forward.
    void raiseRequested(const LaunchToken &token);

private:
    enum class Answer
    {
        cameForward,
        nobody, // no server, or one that closed without answering (it is quitting)
        silent,
    };

    struct LockFile
    {
        int fd = -1;
        bool handedOver = false;          // a copy that held an earlier lock file came forward
        bool guardHeld = false;           // another launch holds the guard past the wait limit
        std::optional<LockHolder> holder; // of the guard
    };

    LockFile openLockFile(const LaunchToken &token) const;
    static bool stillInPlace(int fd, const QString &path);

    void answer();
    void stopListening();
    Answer askRunningCopy(const LaunchToken &token) const;

    QString m_folder;
    std::chrono::milliseconds m_waitLimit = defaultWaitLimit;
    QDeadlineTimer m_deadline;
    std::optional<LockHolder> m_blocker;
    QString m_blockedFile;
    int m_lock = -1; // the lock file, open while this object lives
    bool m_locked = false;
    std::unique_ptr<QLocalServer> m_server;
    QString m_socketFolder;
};

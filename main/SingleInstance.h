#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

class QWidget;

// One running copy of the window per user. The running copy holds a lock in
// the application's folder and listens on a local socket named after that
// folder; a later launch finds the lock held, asks the running copy to bring
// its window forward and ends. A lock left by a crash is taken over. Both are
// keyed on the folder, so a process with another home counts as another user.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    enum class Claim
    {
        running,    // this process is the running copy
        handedOver, // the running copy brings its window forward: end with 0
        unanswered, // another copy holds the lock but does not answer
    };

    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;
    Q_DISABLE_COPY_MOVE(SingleInstance)

    // Takes the lock and listens, or hands over to the copy that holds it.
    // Where the folder can hold no lock at all, this process runs unguarded.
    Claim claim();

    // The lock file in the folder.
    static QString lockFile(const QString &folder);
    // The local server's name for the folder: the same for every process of
    // the user with that folder, and nobody else's. In the user's runtime
    // folder where there is one, else in the temporary folder.
    static QString serverName(const QString &folder);
    // Shows the window, un-minimised, raised and active.
    static void bringForward(QWidget &window);

Q_SIGNALS:
    // A later launch asked the running copy to come forward.
    void raiseRequested();

private:
    enum class Answer
    {
        cameForward,
        nobody, // no server, or one that closed without answering (it is quitting)
        silent,
    };

    void listen();
    void answer();
    Answer askRunningCopy() const;

    QString m_folder;
    QLockFile m_lock;
    QLocalServer m_server;
};

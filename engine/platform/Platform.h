#pragma once

#include <optional>

#include <QFuture>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QUrl;

// One running instance of an application bundle.
struct RunningApplication
{
    qint64 pid = 0;
    QString bundlePath;
    std::optional<QString> bundleID;
    QString localizedName;
};

// Every operating-system call of application control goes through this seam:
// the Linux implementation below, and fakes in tests. Calls may come from any
// thread.
class Platform
{
public:
    Platform() = default;
    virtual ~Platform() = default;
    Q_DISABLE_COPY_MOVE(Platform)

    // Folders where application bundles are installed, in search order.
    virtual QStringList applicationFolders() const;
    // The running user's own instances of application bundles: processes
    // that are a bundle's own executable (BundleProcesses).
    virtual QList<RunningApplication> runningApplications() const;
    // The installed bundle with the identifier, first in folder order.
    virtual std::optional<QString> applicationPath(const QString &bundleID) const;
    // Politely asks the instance to end (SIGTERM); false when it cannot be asked.
    virtual bool terminate(const RunningApplication &app) const;
    // Starts the bundle's executable; a running instance is left as it is.
    virtual bool openApplication(const QString &bundlePath) const;
    // Runs a terminal script (TerminalScript) in the desktop's terminal
    // emulator, with the environment; whether a terminal window opened
    // (TerminalLaunch). Main thread only: the answer comes through its event
    // loop.
    virtual QFuture<bool> openInTerminal(const QString &scriptPath,
                                         const QProcessEnvironment &environment) const;
    // The shell a new terminal window of the user starts, of whatever
    // family (fish too): the account's, else $SHELL when /etc/shells lists
    // it (UserShell::own).
    virtual QString userShell() const;

    // The desktop session; main thread only.
    // Hands an address (web page, folder) to its default handler.
    virtual bool openAddress(const QUrl &url) const;
    // Selects the file in the desktop's file manager; where no file manager
    // answers, opens the file's folder through openAddress instead.
    virtual void revealFile(const QString &path) const;

    static Platform &current();
    // Replaces the platform for the process (tests); nullptr restores the real one.
    static void install(Platform *platform);
};

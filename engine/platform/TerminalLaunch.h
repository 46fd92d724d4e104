#pragma once

#include <chrono>

#include <QFuture>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPromise>
#include <QStringList>
#include <QTimer>

// One start of a terminal emulator and whether its window opened. A terminal
// that ends with a failure within its first moments (foot without a Wayland
// display, xterm without an X display) did not open; one still running then,
// or one that ended with success (it handed the window to its server), did.
//
// The object ends itself once the terminal has ended, and nothing else ends
// it: it has no parent, so quitting this application never closes a terminal
// window it opened.
class TerminalLaunch final : public QObject
{
public:
    // How long a terminal that fails is given to say so.
    static constexpr std::chrono::milliseconds firstMoments{2000};

    // Starts the program in a session of its own, in the home folder, with
    // the environment; the answer comes through the calling thread's event
    // loop.
    static QFuture<bool> start(const QString &program, const QStringList &arguments,
                               const QProcessEnvironment &environment,
                               std::chrono::milliseconds watch = firstMoments);

private:
    TerminalLaunch() = default;
    Q_DISABLE_COPY_MOVE(TerminalLaunch)

    void tell(bool opened);
    void ended();

    QProcess m_process;
    QTimer m_watch;
    QPromise<bool> m_opened;
    bool m_told = false;
};

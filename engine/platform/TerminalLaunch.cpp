/*
 * Starts a terminal program and settles a future with whether its window opened. start() makes a
 * self-owning TerminalLaunch, wires the process signals and a single-shot timer, and returns the
 * future. The first of three events settles it through tell(): a process exit, a failure to start,
 * or the timer running out. The object deletes itself in ended() only once the process has ended.
 */
#include "engine/platform/TerminalLaunch.h"

#include <unistd.h>

#include "engine/platform/DetachedStart.h"

QFuture<bool> TerminalLaunch::start(const QString &program, const QStringList &arguments,
                                    const QProcessEnvironment &environment,
                                    std::chrono::milliseconds watch)
{
    // No parent; only ended() deletes it, so it outlives this call and the returned future.
    auto *launch = new TerminalLaunch;
    launch->m_opened.start();
    QFuture<bool> opened = launch->m_opened.future();

    QProcess &process = launch->m_process;
    DetachedStart::prepare(process, program, arguments);
    process.setProcessEnvironment(environment);
    // Signals meant for this application (Ctrl+C in the terminal it was
    // started from) are not the new terminal's.
    process.setChildProcessModifier([] { ::setsid(); });
    // Only a normal exit with code 0 counts as opened; foot exiting 1 within 2000 ms gives false.
    connect(&process, &QProcess::finished, launch, [launch](int code, QProcess::ExitStatus status) {
        launch->tell(status == QProcess::NormalExit && code == 0);
        launch->ended();
    });
    connect(&process, &QProcess::errorOccurred, launch, [launch](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            launch->tell(false);
            launch->ended();
        }
    });
    launch->m_watch.setSingleShot(true);
    // Running out reports true but deletes nothing; the object waits for the process to end.
    connect(&launch->m_watch, &QTimer::timeout, launch, [launch] { launch->tell(true); });
    launch->m_watch.start(watch);
    process.start();
    return opened;
}

void TerminalLaunch::tell(bool opened)
{
    // The first event wins; an exit after the timeout leaves the answer unchanged.
    if (m_told)
        return;
    m_told = true;
    m_watch.stop();
    m_opened.addResult(opened);
    m_opened.finish();
}

void TerminalLaunch::ended()
{
    m_watch.stop();
    deleteLater();
}

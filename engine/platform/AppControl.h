#pragma once

#include <chrono>
#include <optional>

#include <QFuture>
#include <QHash>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "engine/platform/Platform.h"
#include "engine/platform/ShellReading.h"

// Finds, quits and starts the tools' applications and command-line tools;
// every operating-system call goes through the Platform seam.
namespace AppControl {

// The bundle identifier of an application by its name (without ".app"):
// installed bundles first, then running applications; nothing when unknown.
std::optional<QString> bundleID(const QString &appNamed);

// The running instances of the application with the identifier.
QList<RunningApplication> running(const QString &bundleID);
// Whether an application with the identifier is installed.
bool installed(const QString &bundleID);

// Where a command-line tool is, as a new terminal window of the user finds
// it: the usual install folders first, then the absolute program its alias
// or function runs, then the search path, all as the reading of the user's
// shell has them (the session's search path when it was not read). Looks
// only at files: no shell starts.
std::optional<QString> cliPath(const QString &name, const ShellReading &reading);
bool cliInstalled(const QString &name, const ShellReading &reading);

// Writes an install script (or, launching, a start script) for the command
// (TerminalScript, ScriptFile) and runs it in a terminal window with the
// environment; the answer is whether a window opened, and a script no
// terminal runs is removed. Main thread only.
QFuture<bool> runInTerminal(const QString &command, const QString &title, bool launching,
                            const QProcessEnvironment &environment);

// How quit waits for the instances to end.
struct QuitPolling
{
    std::chrono::milliseconds interval{500};
    int polls = 40;
};

// Asks every instance to terminate and waits, on a worker thread, until none
// is left or the polls run out; the answer is whether none is left.
QFuture<bool> quit(const QString &bundleID, QuitPolling polling = {});

// Opens the installed application; nothing when it is not installed.
void launch(const QString &bundleID);

} // namespace AppControl

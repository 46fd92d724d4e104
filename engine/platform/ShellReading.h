#pragma once

#include <chrono>

#include <QHash>
#include <QProcessEnvironment>
#include <QString>

// The environment a new terminal window of the user has, read by starting
// the user's shell as the terminal starts it (EnvironmentReader).
struct ShellReading
{
    enum class Outcome
    {
        // No reading has ended yet.
        notRead,
        read,
        // The shell's start-up took longer than the limit.
        timedOut,
        // The shell could not be started or gave no complete answer.
        failed,
    };

    Outcome outcome = Outcome::notRead;
    // What the shell exported; unless read, this process's own environment,
    // which the desktop session gave it.
    QProcessEnvironment environment = sessionEnvironment();
    // The absolute program each command name's alias or function runs.
    QHash<QString, QString> programs;
    // How long the shell was allowed.
    std::chrono::milliseconds limit{0};

    bool wasRead() const { return outcome == Outcome::read; }

    // This process's environment without the variables that override
    // Claude Code (SessionEnv): the session set them at login, and only what
    // the start-up files set now may count.
    static QProcessEnvironment sessionEnvironment();
};

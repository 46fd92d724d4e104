#pragma once

#include <chrono>

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include "engine/platform/ShellReading.h"

class QProcess;

// Reads the environment a new terminal window of the user would have: starts
// the user's shell as Linux terminals start it (interactive, not a login
// shell, so bash reads ~/.bashrc, zsh ~/.zshrc, fish config.fish), with
// nothing on standard input, in a session of its own, and asks it for its
// exported variables and for the aliases and functions of the command names.
// Runs as an asynchronous process on the calling thread's event loop; never
// blocks it. Bounded in time and output; going away ends the shell and
// whatever its start-up files started at once.
class EnvironmentReader final : public QObject
{
    Q_OBJECT

public:
    explicit EnvironmentReader(QObject *parent = nullptr);
    ~EnvironmentReader() override;
    Q_DISABLE_COPY_MOVE(EnvironmentReader)

    // How long the shell may take.
    static constexpr std::chrono::milliseconds defaultLimit{10000};

    // Starts one reading; `finished` follows once, later, whatever happens.
    // Command names that are no plain words are not asked about.
    void start(const QString &shell, const QStringList &names,
               std::chrono::milliseconds limit = defaultLimit);
    bool running() const { return m_shell != nullptr; }

Q_SIGNALS:
    void finished(const ShellReading &reading);

private:
    void collect();
    void end(ShellReading::Outcome outcome);
    void endGroup();

    QProcess *m_shell = nullptr;
    QTimer m_timer;
    QByteArray m_marker;
    QByteArray m_output;
    QStringList m_names;
    std::chrono::milliseconds m_limit{0};
    bool m_outputCut = false;
};

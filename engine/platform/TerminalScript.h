#pragma once

#include <QString>

// The scripts run in a terminal window to install or start a command-line
// tool. They are bash scripts run by bash itself, not by the user's
// interactive shell: no start-up file (an `exec fish` or `exec tmux` in
// ".bashrc", zsh's first-run wizard) can take their place.
namespace TerminalScript {

// The shell the scripts are written for; the terminal runs them with it.
inline constexpr char interpreter[] = "/bin/bash";

// Shows the title and the command, runs the command, reports its outcome and
// keeps the window open until the user presses Enter, whatever the command
// does (an `exit` in it included). The script removes itself first.
QString install(const QString &command, const QString &title);

// Removes itself, runs the command, then leaves the user in their own
// interactive shell (`shell`), as a new terminal window would.
QString start(const QString &command, const QString &title, const QString &shell);

// A text as one shell word: single quotes, each quote inside closed,
// escaped and reopened.
QString quoted(const QString &text);

} // namespace TerminalScript

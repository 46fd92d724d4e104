#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// The interactive shell a new terminal window of the user starts, of any
// family (fish included): where a start script leaves the user.
namespace TerminalShell {

// The valid login shells the system lists ("/etc/shells"); the list a
// missing file stands for, as getusershell(3) reads it.
QStringList listed(const QString &file = QStringLiteral("/etc/shells"));

// The account's shell, else $SHELL, each when the list holds it and it is an
// executable file (nologin and false are not listed); else bash, else sh.
QString choose(const std::optional<QString> &account, const QString &environment,
               const QStringList &listed);

} // namespace TerminalShell

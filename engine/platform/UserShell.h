#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// The user's own shell, and how to start it so that the start-up files a
// terminal window reads (PATH set-up by nvm, fnm, volta, asdf, ...) apply.
namespace UserShell {

// Whether the path names a shell started here: an absolute path to an
// executable file of a Bourne-family shell (a terminal script's lines are
// in its language; nologin, false and the like are no shells).
bool usable(const QString &path);

// The account's shell when usable, else $SHELL when usable, else zsh where
// present, else sh.
QString choose(const std::optional<QString> &account, const QString &environment);

// The options, before "-c" or a script, that make the shell read what a
// terminal's shell reads: an interactive login shell for bash and zsh, a
// login shell for the others.
QStringList loginArguments(const QString &shell);

} // namespace UserShell

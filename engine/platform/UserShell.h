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

// The login shells /etc/shells lists.
QStringList listedShells();

// Whether the path is an executable file that the list names, itself or
// through the file a link leads to.
bool listed(const QString &path, const QStringList &shells);

// The account's shell when usable, else $SHELL when usable and listed in
// /etc/shells, else zsh where present, else sh.
QString choose(const std::optional<QString> &account, const QString &environment,
               const QStringList &shells = listedShells());

// The shell a new terminal window of the user starts, of whatever family:
// the account's shell when it is a listed or known shell, else $SHELL when
// listed, else what choose() gives.
QString own(const std::optional<QString> &account, const QString &environment,
            const QStringList &shells = listedShells());

// The languages a start-up environment can be read in.
enum class Family
{
    bourne,
    fish,
    csh,
    unknown,
};
Family familyOf(const QString &shell);

} // namespace UserShell

/*
 * Picks shells by path: familyOf() classifies by file name alone. usable() requires an absolute,
 * executable Bourne-family file, and listed() matches the shell list exactly or by resolved link.
 * choose() yields a shell that can run the scripts' Bourne lines; own() yields the user's actual
 * shell of any family and falls back to choose().
 */
#include "engine/platform/UserShell.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

namespace UserShell {

namespace {

QString nameOf(const QString &shell)
{
    return QFileInfo(shell).fileName();
}

} // namespace

bool usable(const QString &path)
{
    // The family comes from the name only, so an executable "/usr/bin/fish" fails here.
    if (!path.startsWith(u'/') || familyOf(path) != Family::bourne)
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QStringList listedShells()
{
    QFile file(QStringLiteral("/etc/shells"));
    // What the C library assumes without the file.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("/bin/sh"), QStringLiteral("/bin/csh")};
    QStringList shells;
    for (const QByteArray &raw : file.read(64 * 1024).split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('/'))
            shells.append(QString::fromLocal8Bit(line));
    }
    return shells;
}

bool listed(const QString &path, const QStringList &shells)
{
    const QFileInfo info(path);
    if (!path.startsWith(u'/') || !info.isFile() || !info.isExecutable())
        return false;
    if (shells.contains(path))
        return true;
    // Links are resolved, so "/bin/bash" linking to a listed "/usr/bin/bash" matches; listed
    // entries that do not exist resolve to empty, and the existing target never equals that.
    const QString target = info.canonicalFilePath();
    return std::any_of(shells.begin(), shells.end(), [&target](const QString &shell) {
        return QFileInfo(shell).canonicalFilePath() == target;
    });
}

QString choose(const std::optional<QString> &account, const QString &environment,
               const QStringList &shells)
{
    // The account's shell needs only to be usable; $SHELL must also be listed.
    if (account && usable(*account))
        return *account;
    if (usable(environment) && listed(environment, shells))
        return environment;
    const QString zsh = QStringLiteral("/bin/zsh");
    if (usable(zsh))
        return zsh;
    return QStringLiteral("/bin/sh");
}

QString own(const std::optional<QString> &account, const QString &environment,
            const QStringList &shells)
{
    if (account) {
        const QFileInfo info(*account);
        // An unlisted "/usr/bin/fish" still passes as a known family; an unlisted nologin of
        // unknown family falls through.
        if (listed(*account, shells) ||
            (familyOf(*account) != Family::unknown && account->startsWith(u'/') && info.isFile() &&
             info.isExecutable()))
            return *account;
    }
    if (listed(environment, shells))
        return environment;
    // The fallback is always a Bourne-family shell or "/bin/sh".
    return choose(account, environment, shells);
}

Family familyOf(const QString &shell)
{
    static const QStringList bourne = {
        QStringLiteral("sh"),   QStringLiteral("bash"), QStringLiteral("zsh"),
        QStringLiteral("dash"), QStringLiteral("ksh"),  QStringLiteral("ksh93"),
        QStringLiteral("mksh"), QStringLiteral("yash"), QStringLiteral("ash"),
    };
    const QString name = nameOf(shell);
    // Names must match exactly: "bash5" or "zsh-5.9" are unknown.
    if (bourne.contains(name))
        return Family::bourne;
    if (name == QStringLiteral("fish"))
        return Family::fish;
    if (name == QStringLiteral("tcsh") || name == QStringLiteral("csh"))
        return Family::csh;
    return Family::unknown;
}

} // namespace UserShell

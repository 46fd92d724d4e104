#include "engine/platform/UserShell.h"

#include <QFileInfo>

namespace UserShell {

namespace {

QString nameOf(const QString &shell)
{
    return QFileInfo(shell).fileName();
}

bool isBashOrZsh(const QString &shell)
{
    const QString name = nameOf(shell);
    return name == QStringLiteral("bash") || name == QStringLiteral("zsh");
}

} // namespace

bool usable(const QString &path)
{
    static const QStringList shells = {
        QStringLiteral("sh"),   QStringLiteral("bash"), QStringLiteral("zsh"),
        QStringLiteral("dash"), QStringLiteral("ksh"),  QStringLiteral("ksh93"),
        QStringLiteral("mksh"), QStringLiteral("yash"), QStringLiteral("ash"),
    };
    if (!path.startsWith(u'/') || !shells.contains(nameOf(path)))
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QString choose(const std::optional<QString> &account, const QString &environment)
{
    if (account && usable(*account))
        return *account;
    if (usable(environment))
        return environment;
    const QString zsh = QStringLiteral("/bin/zsh");
    if (usable(zsh))
        return zsh;
    return QStringLiteral("/bin/sh");
}

QStringList loginArguments(const QString &shell)
{
    if (isBashOrZsh(shell))
        return {QStringLiteral("-i"), QStringLiteral("-l")};
    return {QStringLiteral("-l")};
}

} // namespace UserShell

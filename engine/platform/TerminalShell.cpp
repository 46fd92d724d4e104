/*
 * Picks the shell a start script hands over to. listed() reads the shell list, and choose() takes
 * a candidate only when the list names it exactly and it is an executable file; otherwise it falls
 * back to bash, then sh.
 */
#include "engine/platform/TerminalShell.h"

#include <QFile>
#include <QFileInfo>

namespace TerminalShell {

namespace {

bool usable(const QString &shell, const QStringList &listed)
{
    const QFileInfo info(shell);
    return listed.contains(shell) && info.isFile() && info.isExecutable();
}

} // namespace

QStringList listed(const QString &file)
{
    QFile shells(file);
    // An unreadable file stands for the two-entry default list.
    if (!shells.open(QIODevice::ReadOnly))
        return {QStringLiteral("/bin/sh"), QStringLiteral("/bin/csh")};
    QStringList paths;
    // A few lines; bounded all the same.
    const QList<QByteArray> lines = shells.read(64 * 1024).split('\n');
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        // Only lines starting with '/' count, so comments and blank lines are dropped.
        if (line.startsWith('/'))
            paths.append(QFile::decodeName(line));
    }
    return paths;
}

QString choose(const std::optional<QString> &account, const QString &environment,
               const QStringList &listed)
{
    if (account && usable(*account, listed))
        return *account;
    if (usable(environment, listed))
        return environment;
    const QString bash = QStringLiteral("/bin/bash");
    // This fallback skips the list and checks only that bash is executable.
    if (QFileInfo(bash).isExecutable())
        return bash;
    return QStringLiteral("/bin/sh");
}

} // namespace TerminalShell

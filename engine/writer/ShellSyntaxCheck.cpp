#include "engine/writer/ShellSyntaxCheck.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

// Far above the few milliseconds a start-up file takes, so that a loaded
// machine still answers; only a shell that hangs reaches it.
constexpr int timeLimitMs = 10000;

} // namespace

std::optional<bool> ShellSyntaxCheck::parses(ShellScanner::Dialect dialect, const QByteArray &text)
{
    const bool zsh = dialect == ShellScanner::Dialect::zsh;
    const QString program =
        QStandardPaths::findExecutable(zsh ? QStringLiteral("zsh") : QStringLiteral("bash"));
    if (program.isEmpty())
        return std::nullopt;
    // A file, not a pipe: a shell reads a script from a pipe one byte at a
    // time, which takes seconds for a start-up file of some megabytes. The
    // copy is the user's own (0600) and goes with this call.
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/qorvex-shell-check-XXXXXX"));
    if (!copy.open() || copy.write(text) != text.size() || !copy.flush())
        return std::nullopt;
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Files a non-interactive shell would otherwise read first.
    environment.remove(QStringLiteral("BASH_ENV"));
    environment.remove(QStringLiteral("ENV"));
    shell.setProcessEnvironment(environment);
    shell.setStandardInputFile(QProcess::nullDevice());
    shell.setStandardOutputFile(QProcess::nullDevice());
    shell.setStandardErrorFile(QProcess::nullDevice());
    shell.start(program,
                zsh ? QStringList{QStringLiteral("-f"), QStringLiteral("-n"), copy.fileName()}
                    : QStringList{QStringLiteral("--norc"), QStringLiteral("--noprofile"),
                                  QStringLiteral("-n"), copy.fileName()});
    if (!shell.waitForStarted(timeLimitMs))
        return std::nullopt;
    if (!shell.waitForFinished(timeLimitMs)) {
        shell.kill();
        shell.waitForFinished(-1);
        return std::nullopt;
    }
    if (shell.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return shell.exitCode() == 0;
}

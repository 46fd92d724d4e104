#include "engine/writer/ShellSyntaxCheck.h"

#include <memory>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

// Far above the few milliseconds a start-up file takes, so that a loaded
// machine still answers; only a shell that hangs reaches it.
constexpr int timeLimitMs = 10000;

// A private copy (0600) of the text in the first folder that takes it.
std::unique_ptr<QTemporaryFile> copyOf(const QByteArray &text, const QStringList &folders)
{
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        auto copy = std::make_unique<QTemporaryFile>(folder +
                                                     QStringLiteral("/.qorvex-shell-check-XXXXXX"));
        if (copy->open() && copy->write(text) == text.size() && copy->flush())
            return copy;
    }
    return nullptr;
}

} // namespace

std::optional<ShellSyntaxCheck::Reading> ShellSyntaxCheck::read(ShellScanner::Dialect dialect,
                                                                const QByteArray &text,
                                                                const QString &spareFolder)
{
    const bool zsh = dialect == ShellScanner::Dialect::zsh;
    const QString program =
        QStandardPaths::findExecutable(zsh ? QStringLiteral("zsh") : QStringLiteral("bash"));
    if (program.isEmpty())
        return std::nullopt;
    // A file, not a pipe: a shell reads a script from a pipe one byte at a
    // time, which takes seconds for a start-up file of some megabytes.
    const auto copy = copyOf(text, {QDir::tempPath(), QStringLiteral("/tmp"), spareFolder});
    if (!copy)
        return std::nullopt;
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Files a non-interactive shell would otherwise read first.
    environment.remove(QStringLiteral("BASH_ENV"));
    environment.remove(QStringLiteral("ENV"));
    shell.setProcessEnvironment(environment);
    shell.setStandardInputFile(QProcess::nullDevice());
    shell.setStandardOutputFile(QProcess::nullDevice());
    shell.start(program,
                zsh ? QStringList{QStringLiteral("-f"), QStringLiteral("-n"), copy->fileName()}
                    : QStringList{QStringLiteral("--norc"), QStringLiteral("--noprofile"),
                                  QStringLiteral("-n"), copy->fileName()});
    if (!shell.waitForStarted(timeLimitMs))
        return std::nullopt;
    if (!shell.waitForFinished(timeLimitMs)) {
        shell.kill();
        shell.waitForFinished(-1);
        return std::nullopt;
    }
    if (shell.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    const QByteArray said = shell.readAllStandardError().trimmed();
    return Reading{shell.exitCode() == 0, said.isEmpty() ? 0 : int(said.count('\n')) + 1};
}

bool ShellSyntaxCheck::accepts(ShellScanner::Dialect dialect, const QByteArray &original,
                               const QByteArray &fixed, const QString &spareFolder)
{
    const auto after = read(dialect, fixed, spareFolder);
    const auto before = read(dialect, original, spareFolder);
    if (!after || !before)
        return false;
    // A text its shell could not read before may stay unreadable.
    if (!after->parses && before->parses)
        return false;
    return after->warnings <= before->warnings;
}

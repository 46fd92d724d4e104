/*
 * Prepares a QProcess for a detached start: the home folder as working directory, and input,
 * output and error all tied to the null device.
 */
#include "engine/platform/DetachedStart.h"

#include <QDir>
#include <QProcess>

namespace DetachedStart {

void prepare(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(QDir::homePath());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
}

} // namespace DetachedStart

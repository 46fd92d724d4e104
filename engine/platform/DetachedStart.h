#pragma once

#include <QStringList>

class QProcess;

// How the programs handed to the desktop (applications, terminals) start: in
// the home folder, with nothing of this process's input or output.
namespace DetachedStart {

void prepare(QProcess &process, const QString &program, const QStringList &arguments);

} // namespace DetachedStart

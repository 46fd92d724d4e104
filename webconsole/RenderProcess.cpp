#include "webconsole/RenderProcess.h"

#include <QByteArray>
#include <QFile>

bool RenderProcess::ended(qint64 pid)
{
#ifdef Q_OS_LINUX
    if (pid <= 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // "<pid> (<name>) <state> ...": the name may hold spaces and brackets.
    const QByteArray line = stat.read(4096);
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    return state == 'Z' || state == 'X';
#else
    Q_UNUSED(pid)
    return false;
#endif
}

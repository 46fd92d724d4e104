#include "tests/support/PeakMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QByteArray>
#include <QFile>

namespace {

// One "Vm...:  1234 kB" line of /proc/self/status, in bytes.
qint64 statusValue(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(QByteArray(name + ':')))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

} // namespace

namespace PeakMemory {

bool reset()
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps freed memory in quarantine: the peak would count
    // every byte that ever passed through, not what is held.
    return false;
#else
#if defined(__GLIBC__)
    // Memory an earlier measure freed, but that the allocator kept, would
    // be reused unseen: give it back first.
    malloc_trim(0);
#endif
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
#endif
}

qint64 peak()
{
    return statusValue("VmHWM");
}

qint64 resident()
{
    return statusValue("VmRSS");
}

} // namespace PeakMemory

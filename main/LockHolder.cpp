#include "main/LockHolder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QFile>
#include <QList>

namespace {

// /proc/locks of a busy system stays far below this.
constexpr qint64 longestLockList = 4 * 1024 * 1024;

QString commandName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(comm.read(256)).trimmed();
}

} // namespace

std::optional<LockHolder> LockHolder::of(int fd)
{
    struct stat info
    {};
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return std::nullopt;
    // As the kernel writes it: major and minor in hex, the inode in decimal.
    const QByteArray file = QByteArray::number(major(info.st_dev), 16).rightJustified(2, '0') +
                            ':' +
                            QByteArray::number(minor(info.st_dev), 16).rightJustified(2, '0') +
                            ':' + QByteArray::number(quint64(info.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "1: FLOCK  ADVISORY  WRITE 4242 08:02:131 0 EOF"; waiters read "1: -> FLOCK ...".
    for (const QByteArray &line : locks.read(longestLockList).split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "FLOCK" || fields[5] != file)
            continue;
        bool number = false;
        const qint64 pid = fields[4].toLongLong(&number);
        if (number && pid > 0)
            return LockHolder{pid, commandName(pid)};
    }
    return std::nullopt;
}

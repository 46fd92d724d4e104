#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>

// Holds an exclusive lock on a file, made owner-only where it is missing, as
// a launch stopped in a debugger or a copy that hangs would.
class HeldFile final
{
public:
    explicit HeldFile(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        ::fchmod(m_fd, 0600);
        m_held = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldFile() { ::close(m_fd); }
    Q_DISABLE_COPY_MOVE(HeldFile)

    bool held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

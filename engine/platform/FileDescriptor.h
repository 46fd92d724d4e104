#pragma once

#include <cerrno>
#include <utility>

#include <unistd.h>

#include <QtGlobal>

// Owns a file descriptor and closes it on every way out.
class FileDescriptor final
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Q_DISABLE_COPY_MOVE(FileDescriptor)

    int get() const { return m_fd; }

    // Closes now; 0 or the error number (some file systems report a failed
    // write only here).
    int close()
    {
        const int result = ::close(std::exchange(m_fd, -1));
        return result == 0 ? 0 : errno;
    }

private:
    int m_fd = -1;
};

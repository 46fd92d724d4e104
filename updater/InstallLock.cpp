#include "updater/InstallLock.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "updater/Updater.h"

namespace {

// An install copies one bundle; another that is still busy after this many
// tries (200 ms apart, two minutes in all) is taken for stuck.
constexpr int holdTries = 600;

std::atomic<int> held{-1};

} // namespace

InstallLock::InstallLock(const QString &application)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(application).absolutePath());
    m_folder = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

InstallLock::~InstallLock()
{
    if (m_folder < 0)
        return;
    int mine = m_folder;
    held.compare_exchange_strong(mine, -1);
    ::close(m_folder); // releases the lock
}

void InstallLock::hold()
{
    if (m_folder < 0)
        return;
    for (int tries = 0; tries < holdTries; ++tries) {
        if (::flock(m_folder, LOCK_EX | LOCK_NB) == 0) {
            held = m_folder;
            return;
        }
        if (errno != EWOULDBLOCK)
            return;
        QThread::msleep(200);
    }
    throw Updater::UpdateError(QStringLiteral("另一个安装正在替换工具箱，请稍后重试。"));
}

bool InstallLock::tryHold()
{
    if (m_folder < 0 || ::flock(m_folder, LOCK_EX | LOCK_NB) != 0)
        return false;
    held = m_folder;
    return true;
}

int InstallLock::heldDescriptor()
{
    return held;
}

#include "main/SingleInstance.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryFile>
#include <QThread>

#include "engine/platform/FileDescriptor.h"
#include "engine/platform/PrivateFolder.h"
#include "engine/writer/OwnFile.h"
#include "main/SocketFolderSweep.h"

namespace {

const QByteArray request = QByteArrayLiteral("raise\t");
const QByteArray reply = QByteArrayLiteral("ok\n");
// A request line holds the word and a launch token.
constexpr qsizetype longestRequest = 8192;
const QString socketFolderPrefix = QStringLiteral("qorvex-toolbox-");

// A running copy that is quitting closes its server first and lets go of the
// lock a moment later: a launch tries again this often until its limit.
constexpr qint64 claimPauseMs = 100;
// A running copy found just as the limit runs out still gets this long to
// answer from its event loop.
constexpr qint64 shortestAnswerWaitMs = 500;

// Sleeps for a pause, or until the deadline where that comes first.
void pauseWithin(const QDeadlineTimer &deadline, qint64 pauseMs)
{
    const qint64 left = deadline.remainingTime();
    if (left > 0)
        QThread::msleep(static_cast<unsigned long>(std::min(pauseMs, left)));
}

// The user's runtime folder where there is one, else the temporary folder.
QString socketBase()
{
    return PrivateFolder::runtime().value_or(QDir::tempPath());
}

// A lock file only this user can open: a regular file of this user's with
// mode 0600, reached without a link.
bool isPrivateFile(const struct stat &info)
{
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0600;
}

bool isPrivate(int fd)
{
    struct stat info
    {};
    return ::fstat(fd, &info) == 0 && isPrivateFile(info);
}

std::function<void()> &beforePuttingLockFile()
{
    static std::function<void()> hook;
    return hook;
}

void runBeforePuttingLockFile()
{
    if (const std::function<void()> &hook = beforePuttingLockFile())
        hook();
}

// Makes the lock file where there is none. Only one launch can: none puts
// its file over one that another has just made and locked.
int createLockFile(const QByteArray &name)
{
    const int fd =
        ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The umask may have taken a bit away.
    if (fd >= 0)
        (void)::fchmod(fd, 0600);
    return fd;
}

// Launches that find a lock file they may not use replace it one at a time,
// through an exclusive lock on a file of their own beside it that is made
// once and never replaced: a launch replaces the file only when, holding
// that lock, it still finds one to replace, so none replaces the fresh file
// another launch has put in place and may hold. Only this user can open it,
// so nobody else can hold it; a launch that holds it past the deadline
// (stopped in a debugger, hung) is waited for no longer.
enum class Guard
{
    held,
    none, // no such file to hold
    busy, // another launch holds it
};

Guard holdReplacementGuard(const FileDescriptor &guard, const QString &path,
                           const QDeadlineTimer &deadline)
{
    struct stat info
    {};
    if (guard.get() < 0 || ::fstat(guard.get(), &info) != 0)
        return Guard::none;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        qWarning("%s is not this user's private file: the lock file is replaced without it",
                 qUtf8Printable(path));
        return Guard::none;
    }
    while (::flock(guard.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return Guard::none;
        if (deadline.hasExpired())
            return Guard::busy;
        pauseWithin(deadline, 50);
    }
    return Guard::held;
}

enum class Replacement
{
    openAgain,  // the path holds a fresh file, a private one of another launch, or nothing
    impossible, // the folder takes no new file
    guardHeld,
};

// Puts a fresh, empty lock file of this user's with mode 0600 in place of one
// that is not private (a new file, so that nobody keeps an open descriptor of
// it). The guard's holder where another launch holds it past the deadline.
Replacement replaceLockFile(const QString &path, const QDeadlineTimer &deadline,
                            std::optional<LockHolder> &guardHolder)
{
    const QString guardPath = path + QStringLiteral(".guard");
    const FileDescriptor guard(::open(QFile::encodeName(guardPath).constData(),
                                      O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                                      0600));
    if (holdReplacementGuard(guard, guardPath, deadline) == Guard::busy) {
        guardHolder = LockHolder::of(guard.get());
        return Replacement::guardHeld;
    }
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {};
    if (::lstat(name.constData(), &info) != 0)
        return errno == ENOENT ? Replacement::openAgain : Replacement::impossible;
    if (isPrivateFile(info))
        return Replacement::openAgain;

    QByteArray temporary = QFile::encodeName(path + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return Replacement::impossible;
    const bool made = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (made && ::rename(temporary.constData(), name.constData()) == 0)
        return Replacement::openAgain;
    ::unlink(temporary.constData());
    return Replacement::impossible;
}

// Whether another open file holds the lock; one that nobody holds is held by
// this one until it is closed.
bool heldElsewhere(int fd)
{
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result != 0 && errno == EWOULDBLOCK;
}

// " (process 4242, qorvex-toolbox)" for a message on stderr.
QString heldBy(const std::optional<LockHolder> &holder)
{
    if (!holder)
        return QStringLiteral(" (no process of this machine holds it)");
    return QStringLiteral(" (process %1%2)")
        .arg(holder->pid)
        .arg(holder->name.isEmpty() ? QString() : QStringLiteral(", ") + holder->name);
}

} // namespace

void SingleInstance::setBeforePuttingLockFile(std::function<void()> hook)
{
    beforePuttingLockFile() = std::move(hook);
}

// Opens the lock file without following a link. A missing one is made; one
// that is not this user's private file (another user may have it open and
// hold its lock) is replaced, unless a copy of this user's that holds it
// comes forward. No lock file when no private one can be had.
SingleInstance::LockFile SingleInstance::openLockFile(const LaunchToken &token) const
{
    const QString path = lockFile(m_folder);
    const QByteArray name = QFile::encodeName(path);
    for (int tries = 0; tries < 10; ++tries) {
        const int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            runBeforePuttingLockFile();
            const int made = createLockFile(name);
            if (made < 0 && errno != EEXIST)
                return {};
            if (made >= 0 && isPrivate(made))
                return {made, false, false, std::nullopt};
            if (made >= 0)
                ::close(made);
            continue;
        }
        struct stat info
        {};
        const bool opened = fd >= 0 && ::fstat(fd, &info) == 0;
        if (opened && isPrivateFile(info))
            return {fd, false, false, std::nullopt};
        // A copy of an earlier build runs with a lock file others may read.
        if (opened && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && heldElsewhere(fd) &&
            askRunningCopy(token) == Answer::cameForward) {
            ::close(fd);
            return {-1, true, false, std::nullopt};
        }
        runBeforePuttingLockFile();
        std::optional<LockHolder> guardHolder;
        const Replacement replaced = replaceLockFile(path, m_deadline, guardHolder);
        if (replaced != Replacement::impossible && fd >= 0)
            ::close(fd);
        if (replaced == Replacement::guardHeld)
            return {-1, false, true, guardHolder};
        if (replaced == Replacement::openAgain)
            continue;
        // A folder that takes no new file (read-only): the user's own lock
        // file, made private, is better than no guard at all.
        if (opened && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::fchmod(fd, 0600) == 0) {
            qWarning("cannot replace %s; it is used as it is", qUtf8Printable(path));
            return {fd, false, false, std::nullopt};
        }
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    return {};
}

// Whether the open file is still the one at the path, and not one that
// another launch put in its place.
bool SingleInstance::stillInPlace(int fd, const QString &path)
{
    struct stat open
    {};
    struct stat named
    {};
    return ::fstat(fd, &open) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
{}

SingleInstance::~SingleInstance()
{
    stopListening();
    if (m_lock >= 0)
        ::close(m_lock);
}

QString SingleInstance::lockFile(const QString &folder)
{
    return folder + QStringLiteral("/instance.lock");
}

QString SingleInstance::addressFile(const QString &folder)
{
    return folder + QStringLiteral("/instance.socket");
}

QString SingleInstance::serverPath() const
{
    return m_server ? m_server->fullServerName() : QString();
}

QString SingleInstance::runningCopyAddress(const QString &folder)
{
    // Nothing in the record's place, a FIFO or a link, can hold a launch up.
    const OwnFile::Contents file = OwnFile::read(addressFile(folder), 4096);
    if (file.status != OwnFile::Contents::Status::read)
        return {};
    const QString path = QFile::decodeName(file.bytes).trimmed();
    const QFileInfo socket(path);
    if (!socket.isAbsolute() || !socket.dir().dirName().startsWith(socketFolderPrefix) ||
        !PrivateFolder::is(socket.absolutePath()))
        return {};
    return path;
}

SingleInstance::Claim SingleInstance::claim(const LaunchToken &token)
{
    QDir().mkpath(m_folder);
    m_deadline = QDeadlineTimer(m_waitLimit);
    m_blocker.reset();
    m_blockedFile.clear();
    const auto guardHeld = [this](const LockFile &opened) {
        m_blocker = opened.holder;
        m_blockedFile = lockFile(m_folder) + QStringLiteral(".guard");
        qWarning("another launch holds %s and does not let go%s", qUtf8Printable(m_blockedFile),
                 qUtf8Printable(heldBy(m_blocker)));
        return Claim::guardHeld;
    };
    // A lock of the system's, not a file's contents: nothing to write or
    // sync before the window opens, and nothing stale after a crash.
    LockFile opened = openLockFile(token);
    if (opened.handedOver)
        return Claim::handedOver;
    if (opened.guardHeld)
        return guardHeld(opened);
    m_lock = opened.fd;
    if (m_lock < 0) {
        qWarning("cannot open %s: running without a guard against a second copy",
                 qUtf8Printable(lockFile(m_folder)));
        return Claim::running;
    }
    for (bool first = true; first || !m_deadline.hasExpired(); first = false) {
        if (::flock(m_lock, LOCK_EX | LOCK_NB) == 0) {
            if (!stillInPlace(m_lock, lockFile(m_folder))) {
                // Another launch put a fresh file in place meanwhile: that
                // one is the lock.
                ::close(m_lock);
                opened = openLockFile(token);
                if (opened.handedOver)
                    return Claim::handedOver;
                if (opened.guardHeld)
                    return guardHeld(opened);
                m_lock = opened.fd;
                if (m_lock < 0)
                    return Claim::running;
                continue;
            }
            m_locked = true;
            // Holding the lock, this process owns the record: a socket it
            // names was left by a copy that crashed.
            if (const QString left = runningCopyAddress(m_folder); !left.isEmpty()) {
                QFile::remove(left);
                QDir().rmdir(QFileInfo(left).absolutePath());
            }
            QFile::remove(addressFile(m_folder));
            return Claim::running;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            qWarning("cannot lock %s: running without a guard against a second copy",
                     qUtf8Printable(lockFile(m_folder)));
            return Claim::running;
        }
        const Answer answer = askRunningCopy(token);
        if (answer == Answer::cameForward)
            return Claim::handedOver;
        if (answer == Answer::silent)
            break;
        pauseWithin(m_deadline, claimPauseMs);
    }
    m_blocker = LockHolder::of(m_lock);
    m_blockedFile = lockFile(m_folder);
    qWarning("another copy holds %s but does not answer%s", qUtf8Printable(m_blockedFile),
             qUtf8Printable(heldBy(m_blocker)));
    return Claim::unanswered;
}

void SingleInstance::listen()
{
    if (!m_locked || m_server)
        return;
    QByteArray pattern =
        QFile::encodeName(socketBase() + u'/' + socketFolderPrefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        qWarning("cannot make a folder for the local socket in %s: %s",
                 qUtf8Printable(socketBase()), std::strerror(errno));
        return;
    }
    m_socketFolder = QFile::decodeName(pattern);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = m_socketFolder + QStringLiteral("/socket");
    // Whole or not at all, as a later launch may read it at any moment; not
    // synced to disk, as it means nothing after a restart.
    QTemporaryFile record(addressFile(m_folder) + QStringLiteral(".XXXXXX"));
    if (!m_server->listen(path) || !record.open() ||
        record.write(QFile::encodeName(path) + '\n') < 0 || !record.flush() ||
        ::rename(QFile::encodeName(record.fileName()).constData(),
                 QFile::encodeName(addressFile(m_folder)).constData()) != 0) {
        qWarning("cannot listen on %s: %s", qUtf8Printable(path),
                 qUtf8Printable(m_server->isListening() ? record.errorString()
                                                        : m_server->errorString()));
        stopListening();
        return;
    }
    record.setAutoRemove(false);
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::answer);
    // A copy that is quitting brings nothing forward: later launches find no
    // server and wait for the lock instead.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SingleInstance::stopListening);
    // What copies that ended without closing left where this one listens, or
    // in the temporary folder where another session would have listened.
    for (const QString &place : {socketBase(), QDir::tempPath()}) {
        if (!place.isEmpty())
            sweepSocketFolders(place, m_socketFolder);
    }
}

void SingleInstance::stopListening()
{
    if (!m_server)
        return;
    m_server->close();
    m_server.reset();
    QFile::remove(addressFile(m_folder));
    QDir().rmdir(m_socketFolder);
    m_socketFolder.clear();
}

void SingleInstance::answer()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > longestRequest)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(longestRequest + 1);
            if (line.startsWith(request) && line.endsWith('\n')) {
                Q_EMIT raiseRequested(LaunchToken::decoded(line.sliced(request.size()).chopped(1)));
                socket->write(reply);
            }
            socket->disconnectFromServer();
        });
    }
}

// Plain sockets: a later launch asks before any application object exists.
SingleInstance::Answer SingleInstance::askRunningCopy(const LaunchToken &token) const
{
    const QByteArray path = QFile::encodeName(runningCopyAddress(m_folder));
    sockaddr_un address{};
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof(address.sun_path))
        return Answer::nobody;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0 ||
        ::connect(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return Answer::nobody;

    const QByteArray message = request + token.encoded() + '\n';
    for (qsizetype sent = 0; sent < message.size();) {
        const ssize_t written = ::send(socket.get(), message.constData() + sent,
                                       static_cast<size_t>(message.size() - sent), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return Answer::nobody;
        sent += written;
    }

    QByteArray answer;
    const QDeadlineTimer deadline(std::max(m_deadline.remainingTime(), shortestAnswerWaitMs));
    while (!answer.contains('\n') && answer.size() <= reply.size()) {
        pollfd readable{socket.get(), POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return Answer::silent;
        char buffer[16];
        const ssize_t got = ready < 0 ? -1 : ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return Answer::nobody;
        answer.append(buffer, got);
    }
    return answer == reply ? Answer::cameForward : Answer::nobody;
}

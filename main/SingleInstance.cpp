#include "main/SingleInstance.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

namespace {

const QByteArray request = QByteArrayLiteral("raise\n");
const QByteArray reply = QByteArrayLiteral("ok\n");

// A running copy that is quitting closes its server first and lets go of the
// lock a moment later: a launch tries again this many times, 100 ms apart.
constexpr int claimTries = 100;
// The running copy answers from its event loop, which a busy start may hold
// up for a while.
constexpr int answerWaitMs = 30000;

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_lock(lockFile(folder))
{}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFile(const QString &folder)
{
    return folder + QStringLiteral("/instance.lock");
}

QString SingleInstance::serverName(const QString &folder)
{
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(QDir(folder).absolutePath()),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(32);
    const QString name = QStringLiteral("qorvex-toolbox-") + QString::fromLatin1(digest);
    // The runtime folder is the user's own and the same for all of the
    // user's processes, whatever temporary folder each was given.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QFileInfo runtimeInfo(runtime);
    if (QDir::isAbsolutePath(runtime) && runtimeInfo.isDir() && runtimeInfo.ownerId() == ::getuid())
        return runtime + u'/' + name;
    return name;
}

void SingleInstance::bringForward(QWidget &window)
{
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

SingleInstance::Claim SingleInstance::claim()
{
    QDir().mkpath(m_folder);
    for (int tries = 0; tries < claimTries; ++tries) {
        if (m_lock.tryLock(0)) {
            listen();
            return Claim::running;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            qWarning("cannot lock %s: running without a guard against a second copy",
                     qUtf8Printable(lockFile(m_folder)));
            return Claim::running;
        }
        const Answer answer = askRunningCopy();
        if (answer == Answer::cameForward)
            return Claim::handedOver;
        if (answer == Answer::silent)
            break;
        QThread::msleep(100);
    }
    qWarning("another copy holds %s but does not answer", qUtf8Printable(lockFile(m_folder)));
    return Claim::unanswered;
}

void SingleInstance::listen()
{
    const QString name = serverName(m_folder);
    // Holding the lock, this process owns the name: whatever is there was
    // left by a copy that crashed.
    QLocalServer::removeServer(name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(name)) {
        qWarning("cannot listen on %s: %s", qUtf8Printable(name),
                 qUtf8Printable(m_server.errorString()));
        return;
    }
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
    // A copy that is quitting brings nothing forward: later launches find no
    // server and wait for the lock instead.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, &m_server, &QLocalServer::close);
}

void SingleInstance::answer()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > request.size())
                    socket->abort();
                return;
            }
            if (socket->readLine(request.size() + 1) == request) {
                Q_EMIT raiseRequested();
                socket->write(reply);
            }
            socket->disconnectFromServer();
        });
    }
}

SingleInstance::Answer SingleInstance::askRunningCopy() const
{
    QLocalSocket socket;
    socket.connectToServer(serverName(m_folder));
    if (!socket.waitForConnected(answerWaitMs))
        return Answer::nobody;
    socket.write(request);
    if (!socket.waitForBytesWritten(answerWaitMs))
        return Answer::nobody;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(answerWaitMs))
            return socket.state() == QLocalSocket::ConnectedState ? Answer::silent : Answer::nobody;
    }
    return socket.readLine(reply.size() + 1) == reply ? Answer::cameForward : Answer::nobody;
}

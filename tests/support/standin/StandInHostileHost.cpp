#include "tests/support/standin/StandInHostileHost.h"

#include <algorithm>

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

StandInHostileHost::Reply StandInHostileHost::Reply::endless()
{
    return Reply{};
}

StandInHostileHost::Reply StandInHostileHost::Reply::trickle(std::chrono::milliseconds interval)
{
    Reply reply;
    reply.piece = 1;
    reply.pause = interval;
    return reply;
}

StandInHostileHost::Reply StandInHostileHost::Reply::sized(qint64 length)
{
    Reply reply;
    reply.contentType = "application/octet-stream";
    reply.prefix.clear();
    reply.length = length;
    reply.announceLength = true;
    return reply;
}

StandInHostileHost::StandInHostileHost(QObject *parent)
    : QObject(parent)
{}

StandInHostileHost::~StandInHostileHost() = default;

bool StandInHostileHost::start()
{
    m_server = std::make_unique<QTcpServer>();
    connect(m_server.get(), &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection())
            serve(socket);
    });
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QString StandInHostileHost::url() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_server->serverPort());
}

void StandInHostileHost::serve(QTcpSocket *socket)
{
    ++m_open;
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        --m_open;
        socket->deleteLater();
    });
    auto head = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
        head->append(socket->readAll());
        const qsizetype end = head->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        m_requests.append(StandInService::Request::fromHead(head->left(end)));
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        respond(socket);
    });
}

void StandInHostileHost::respond(QTcpSocket *socket)
{
    const Reply reply = m_reply;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) +
                      " Hostile\r\nContent-Type: " + reply.contentType +
                      "\r\nConnection: close\r\n";
    if (reply.announceLength && reply.length >= 0)
        head += "Content-Length: " + QByteArray::number(reply.length) + "\r\n";
    socket->write(head + "\r\n");

    // The body: the prefix, then filler, cut at the length.
    auto offset = std::make_shared<qint64>(0);
    const QByteArray filler(std::max<qsizetype>(reply.piece, 1), 'a');
    const QPointer<QTcpSocket> guarded(socket);
    const auto writePiece = [this, guarded, reply, offset, filler]() -> bool {
        if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
            return false;
        qint64 size = reply.piece;
        if (reply.length >= 0)
            size = std::min(size, reply.length - *offset);
        QByteArray piece;
        if (*offset < reply.prefix.size())
            piece = reply.prefix.mid(*offset, size);
        piece += filler.left(size - piece.size());
        guarded->write(piece);
        *offset += piece.size();
        m_bytesSent += piece.size();
        if (reply.length >= 0 && *offset >= reply.length) {
            guarded->disconnectFromHost();
            return false;
        }
        return true;
    };

    if (reply.pause.count() > 0) {
        auto *timer = new QTimer(socket);
        timer->setInterval(reply.pause);
        connect(timer, &QTimer::timeout, socket, [timer, writePiece] {
            if (!writePiece())
                timer->stop();
        });
        timer->start();
        return;
    }
    // As fast as the client reads: keep at most two pieces waiting in the socket.
    const auto pump = [guarded, writePiece, piece = reply.piece] {
        while (guarded && guarded->bytesToWrite() < piece) {
            if (!writePiece())
                return;
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    pump();
}

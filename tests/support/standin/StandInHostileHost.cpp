/*
 * Runs a hostile http host: an acceptor thread listens on a free local port and hands each
 * connection's descriptor to accept(), which copies the current Reply under the mutex. A reply
 * without pause goes to flood(), where a writer thread of its own reads the request head and
 * writes the body in a blocking loop. A paced reply is queued to the host's own thread, where
 * serve() gathers the head and respond() writes one piece per timer tick. Both paths build the
 * body with BodyStream, record each head, count body bytes in m_bytesSent and live connections in
 * m_open, and watch m_stopping, which the destructor sets.
 */
#include "tests/support/standin/StandInHostileHost.h"

#include <algorithm>
#include <functional>
#include <future>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace {

using Reply = StandInHostileHost::Reply;

// How long the host's threads block at most before they look whether the
// host is going.
constexpr int pollMs = 100;

// Body bytes one connection is sent at most: far past any client's limit, yet
// a writer ends by itself even if a client reads for ever.
constexpr qint64 mostPerConnection = qint64{2} << 30;

// Gives each connection's descriptor to the host, which decides on which
// thread the connection lives.
class Listener final : public QTcpServer
{
public:
    explicit Listener(std::function<void(qintptr)> onConnection)
        : m_onConnection(std::move(onConnection))
    {}

protected:
    // Overriding incomingConnection replaces QTcpServer's own handling, so no QTcpSocket is made
    // here and nothing is queued as pending; the callback alone decides what becomes of the
    // descriptor.
    void incomingConnection(qintptr descriptor) override { m_onConnection(descriptor); }

private:
    std::function<void(qintptr)> m_onConnection;
};

// Chunked wins over a length: with both set only Transfer-Encoding is sent, and Content-Length
// needs announceLength together with a length of zero or more. For Reply::sized(10) the head is
// status 200, type application/octet-stream, Connection: close, Content-Length: 10, then the blank
// line.
QByteArray responseHead(const Reply &reply)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) +
                      " Hostile\r\nContent-Type: " + reply.contentType +
                      "\r\nConnection: close\r\n";
    if (reply.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (reply.announceLength && reply.length >= 0)
        head += "Content-Length: " + QByteArray::number(reply.length) + "\r\n";
    return head + "\r\n";
}

// The body as it is written: the prefix, then filler, cut at the length.
class BodyStream
{
public:
    // The filler is one piece of 'a' bytes and at least one byte long, so a piece of 0 or less
    // still makes progress at one byte per write.
    explicit BodyStream(const Reply &reply)
        : m_reply(reply)
        , m_filler(std::max<qsizetype>(reply.piece, 1), 'a')
    {}

    // A length of -1 never ends; a length of 0 has ended before any write, so flood() writes only
    // the head.
    bool ended() const { return m_reply.length >= 0 && m_offset >= m_reply.length; }
    // Body bytes handed out so far, without the chunks' framing.
    qint64 offset() const { return m_offset; }

    // The next bytes to write, framed as a chunk if the reply is chunked.
    QByteArray next()
    {
        // Each call hands out at most one filler's worth, cut to what is left of the length.
        // Example: the default 18-byte prefix, piece 65536 and a length of 20 give one call with
        // the 18 prefix bytes and 2 filler bytes, ending at offset 20.
        qint64 size = m_filler.size();
        if (m_reply.length >= 0)
            size = std::min(size, m_reply.length - m_offset);
        QByteArray piece;
        // While the offset is still inside the prefix, the piece starts with the prefix's next
        // bytes; a prefix longer than a piece is spread over several calls and the filler tops up
        // only the last.
        if (m_offset < m_reply.prefix.size())
            piece = m_reply.prefix.mid(m_offset, size);
        piece += m_filler.left(size - piece.size());
        m_offset += piece.size();
        if (!m_reply.chunked)
            return piece;
        // The chunk size is written in hexadecimal, so a 65536-byte piece is framed as "10000";
        // the last piece of a body with a length also carries the zero-length chunk that closes
        // the stream, which an endless chunked body never sends.
        QByteArray framed = QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        if (ended())
            framed += "0\r\n\r\n";
        return framed;
    }

private:
    Reply m_reply;
    QByteArray m_filler;
    qint64 m_offset = 0;
};

} // namespace

// The defaults: status 200, JSON type, the JSON prefix, no length and no pause, so accept() floods
// it until the connection's limit or the client ends it.
StandInHostileHost::Reply StandInHostileHost::Reply::endless()
{
    return Reply{};
}

StandInHostileHost::Reply StandInHostileHost::Reply::endlessChunked()
{
    Reply reply;
    reply.chunked = true;
    return reply;
}

// A nonzero interval sends this reply down the paced path on the host's own thread; an interval of
// 0 would flood it one byte per write instead.
StandInHostileHost::Reply StandInHostileHost::Reply::trickle(std::chrono::milliseconds interval)
{
    Reply reply;
    reply.piece = 1;
    reply.pause = interval;
    return reply;
}

// Clearing the prefix makes the body pure filler, and with no pause it is flooded.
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

// m_stopping makes every loop of the acceptor and the writers end within one poll; the acceptor is
// joined first because it is the only thread that adds writers, so after its wait m_writers no
// longer changes while it is walked.
StandInHostileHost::~StandInHostileHost()
{
    m_stopping = true;
    if (m_acceptor)
        m_acceptor->wait();
    for (const auto &writer : m_writers)
        writer->wait();
}

bool StandInHostileHost::start()
{
    // The promise carries the port out of the acceptor thread, 0 when listen() failed, and
    // port.get() blocks until that thread has set it.
    auto listening = std::make_shared<std::promise<quint16>>();
    std::future<quint16> port = listening->get_future();
    m_acceptor.reset(QThread::create([this, listening] {
        // The Listener lives on the acceptor's thread for its whole life, so accept() and every
        // flood() start run there.
        Listener server([this](qintptr descriptor) { accept(descriptor); });
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            listening->set_value(0);
            return;
        }
        listening->set_value(server.serverPort());
        // waitForNewConnection both waits and calls incomingConnection, so this loop is what
        // accepts; pollMs bounds how late it sees m_stopping.
        while (!m_stopping)
            server.waitForNewConnection(pollMs);
    }));
    m_acceptor->start();
    m_port = port.get();
    return m_port != 0;
}

QString StandInHostileHost::url() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_port);
}

void StandInHostileHost::setReply(const Reply &reply)
{
    const QMutexLocker lock(&m_mutex);
    m_reply = reply;
}

QList<StandInService::Request> StandInHostileHost::requests() const
{
    const QMutexLocker lock(&m_mutex);
    return m_requests;
}

void StandInHostileHost::waitWhileSending(qint64 bytes, std::chrono::milliseconds still) const
{
    // m_bytesSent is raised by other threads and read here every 5 ms; each rise restarts the
    // quiet timer. Example: bytes 100000 and still 200 ms against a client that stops reading
    // returns about 200 ms after the last rise.
    const qint64 until = m_bytesSent + bytes;
    qint64 last = m_bytesSent;
    QElapsedTimer quiet;
    quiet.start();
    while (m_bytesSent < until && quiet.elapsed() < still.count()) {
        QThread::msleep(5);
        if (m_bytesSent != last) {
            last = m_bytesSent;
            quiet.restart();
        }
    }
}

void StandInHostileHost::record(const QByteArray &head)
{
    // Writer threads and the host's thread both record, hence the lock.
    const QMutexLocker lock(&m_mutex);
    m_requests.append(StandInService::Request::fromHead(head));
}

// On the acceptor's thread.
void StandInHostileHost::accept(qintptr descriptor)
{
    // The reply is copied under the lock, so a later setReply() reaches only connections accepted
    // after it.
    const Reply reply = [this] {
        const QMutexLocker lock(&m_mutex);
        return m_reply;
    }();
    if (reply.pause.count() == 0) {
        flood(descriptor, reply);
        return;
    }
    // The descriptor crosses to the host's thread by a queued call, so the socket is created,
    // parented and signalled there; if it cannot take the descriptor, the socket is deleted and
    // nothing is served.
    QMetaObject::invokeMethod(
        this,
        [this, descriptor, reply] {
            auto *socket = new QTcpSocket(this);
            if (socket->setSocketDescriptor(descriptor))
                serve(socket, reply);
            else
                delete socket;
        },
        Qt::QueuedConnection);
}

void StandInHostileHost::serve(QTcpSocket *socket, const Reply &reply)
{
    // The connection counts as open until the socket's disconnected signal, which also schedules
    // the socket's deletion.
    ++m_open;
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        --m_open;
        socket->deleteLater();
    });
    // The head is gathered across readyRead calls in a shared buffer; once the blank line arrives
    // it is recorded, readyRead is disconnected so later bytes go unread, and the reply starts.
    auto head = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, head, reply] {
        head->append(socket->readAll());
        const qsizetype end = head->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        record(head->left(end));
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        respond(socket, reply);
    });
}

// A paced reply, written from the thread the host lives in.
void StandInHostileHost::respond(QTcpSocket *socket, const Reply &reply)
{
    socket->write(responseHead(reply));

    auto body = std::make_shared<BodyStream>(reply);
    const QPointer<QTcpSocket> guarded(socket);
    // The timer is a child of the socket and goes with it; each tick first checks that the socket
    // is still connected and otherwise stops.
    auto *timer = new QTimer(socket);
    timer->setInterval(reply.pause);
    connect(timer, &QTimer::timeout, socket, [this, timer, guarded, body] {
        if (!guarded || guarded->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        const qint64 before = body->offset();
        guarded->write(body->next());
        // Only body bytes are counted, since offset() advances by the unframed piece and not by
        // the chunk framing.
        m_bytesSent += body->offset() - before;
        // A body with a length is closed from this side once it ends; an endless one goes on until
        // the client leaves.
        if (body->ended()) {
            timer->stop();
            guarded->disconnectFromHost();
        }
    });
    timer->start();
}

// A reply without pause: a thread of its own writes it in a tight loop, and
// ends when the client goes, the body ends, the connection has been sent its
// most, or the host is going.
void StandInHostileHost::flood(qintptr descriptor, const Reply &reply)
{
    // m_open rises on the acceptor's thread before the writer starts and falls when the writer's
    // function returns, also when the descriptor could not be taken.
    ++m_open;
    std::unique_ptr<QThread> writer(QThread::create([this, descriptor, reply] {
        // The socket is made inside the writer thread, so it belongs there and its blocking wait
        // calls need no event loop.
        QTcpSocket socket;
        const auto open = [this, &socket] {
            return !m_stopping && socket.state() == QAbstractSocket::ConnectedState;
        };
        if (socket.setSocketDescriptor(descriptor)) {
            QByteArray head;
            // Reading stops at the blank line and bytes past it are ignored; if the client leaves
            // or the host stops first, nothing is recorded, no head is written and the body loop
            // below does not run.
            while (open() && !head.contains("\r\n\r\n")) {
                if (socket.waitForReadyRead(pollMs))
                    head += socket.readAll();
            }
            if (open()) {
                record(head.left(head.indexOf("\r\n\r\n")));
                socket.write(responseHead(reply));
            }
            BodyStream body(reply);
            while (open() && !body.ended() && body.offset() < mostPerConnection) {
                // One piece waits in the socket while the next is made.
                if (socket.bytesToWrite() >= reply.piece) {
                    // The wait both flushes the socket and bounds, by pollMs, how long until
                    // open() is checked again.
                    socket.waitForBytesWritten(pollMs);
                    continue;
                }
                const qint64 before = body.offset();
                socket.write(body.next());
                m_bytesSent += body.offset() - before;
            }
            // After the last write the connection is closed and the thread waits, a poll at a
            // time, for it to reach UnconnectedState unless the host is stopping.
            socket.disconnectFromHost();
            while (!m_stopping && socket.state() != QAbstractSocket::UnconnectedState)
                socket.waitForDisconnected(pollMs);
        }
        --m_open;
    }));
    writer->start();
    m_writers.push_back(std::move(writer));
}

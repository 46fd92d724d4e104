#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include "tests/support/standin/StandInService.h"

class QTcpSocket;
class QThread;

// A host on 127.0.0.1 (plain http) that answers every request, whatever its
// method and path, with one hostile reply: a body that never ends, one that
// arrives a byte at a time, or one far larger than anything asked for. The
// body is made as it is sent, so the host itself stays small. A reply without
// pause is written from a thread of its own per connection, as fast as the
// socket takes it, so the client's reading never paces the writing.
class StandInHostileHost final : public QObject
{
    Q_OBJECT

public:
    struct Reply
    {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray prefix = "{\"code\":0,\"data\":\""; // the body's first bytes
        qint64 length = -1;                 // body bytes after which the reply ends; -1: never
        bool announceLength = false;        // sends Content-Length (only with a length)
        bool chunked = false;               // frames the body in chunks, never with a length
        qsizetype piece = 65536;            // body bytes per write
        std::chrono::milliseconds pause{0}; // between writes; 0: as fast as the socket takes

        // As fast as the socket takes, for ever, without Content-Length.
        static Reply endless();
        // As fast as the socket takes, for ever, in chunks.
        static Reply endlessChunked();
        // One byte per interval, for ever.
        static Reply trickle(std::chrono::milliseconds interval);
        // `length` bytes in one stream, announced.
        static Reply sized(qint64 length);
    };

    explicit StandInHostileHost(QObject *parent = nullptr);
    ~StandInHostileHost() override;
    Q_DISABLE_COPY_MOVE(StandInHostileHost)

    // Listens on 127.0.0.1 on a free port.
    bool start();
    // "http://127.0.0.1:<port>"
    QString url() const;

    // For the connections from now on.
    void setReply(const Reply &reply);
    QList<StandInService::Request> requests() const;
    // Body bytes handed to the system for all connections so far.
    qint64 bytesSent() const { return m_bytesSent; }
    // Connections still open.
    int openConnections() const { return m_open; }
    // Blocks the calling thread, as a client's busy main thread would be,
    // until `bytes` more body bytes went out or the writing stood still for
    // `still` (the client no longer takes any).
    void waitWhileSending(qint64 bytes, std::chrono::milliseconds still) const;

private:
    void accept(qintptr descriptor);
    void serve(QTcpSocket *socket, const Reply &reply);
    void respond(QTcpSocket *socket, const Reply &reply);
    void flood(qintptr descriptor, const Reply &reply);
    void record(const QByteArray &head);

    // Accepts on a thread of its own, so a busy main thread never holds a
    // connection back.
    std::unique_ptr<QThread> m_acceptor;
    quint16 m_port = 0;
    // Only the acceptor adds writers; they are joined after it.
    std::vector<std::unique_ptr<QThread>> m_writers;
    mutable QMutex m_mutex; // guards m_reply and m_requests
    Reply m_reply;
    QList<StandInService::Request> m_requests;
    std::atomic<qint64> m_bytesSent = 0;
    std::atomic<int> m_open = 0;
    std::atomic<bool> m_stopping = false;
};

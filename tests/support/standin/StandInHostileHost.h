#pragma once

#include <chrono>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "tests/support/standin/StandInService.h"

class QTcpServer;
class QTcpSocket;

// A host on 127.0.0.1 (plain http) that answers every request, whatever its
// method and path, with one hostile reply: a body that never ends, one that
// arrives a byte at a time, or one far larger than anything asked for. The
// body is made as it is sent, so the host itself stays small; it writes only
// as fast as the client reads.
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
        qsizetype piece = 65536;            // bytes per write
        std::chrono::milliseconds pause{0}; // between writes; 0: as fast as the client reads

        // As fast as the client reads, for ever.
        static Reply endless();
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

    void setReply(const Reply &reply) { m_reply = reply; }
    const QList<StandInService::Request> &requests() const { return m_requests; }
    // Body bytes handed to the system for all connections so far.
    qint64 bytesSent() const { return m_bytesSent; }
    // Connections still open.
    int openConnections() const { return m_open; }

private:
    void serve(QTcpSocket *socket);
    void respond(QTcpSocket *socket);

    std::unique_ptr<QTcpServer> m_server;
    Reply m_reply;
    QList<StandInService::Request> m_requests;
    qint64 m_bytesSent = 0;
    int m_open = 0;
};

#pragma once

#include <chrono>
#include <memory>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include "tests/support/standin/StandInService.h"

class QSslServer;
class QSslSocket;

// The stand-in's download host: https on 127.0.0.1 with a certificate made
// for the test run, serving files the way a real download host may send
// them, including the awkward ways: without a length, as a slow chunked
// stream, or cut off in the middle. One request per connection.
//
// The application never turns certificate checks off; a test process that
// talks to this host trusts the run's authority with trustCertificate(), and
// a test that starts the application links it into the system's folder.
class StandInDownloads final : public QObject
{
    Q_OBJECT

public:
    // How a body travels.
    enum class Body
    {
        whole,    // with Content-Length, in one write
        noLength, // no length; the end of the connection ends the body
        chunked,  // Transfer-Encoding chunked, one chunk per pause
        cutOff,   // announces the whole length, sends half, then drops the connection
    };

    struct File
    {
        QByteArray bytes;
        int status = 200;
        Body body = Body::whole;
        qsizetype chunkSize = 16384;        // chunked and noLength: bytes per write
        std::chrono::milliseconds pause{0}; // chunked and noLength: wait between writes
        QByteArray location = {};           // a redirect's target ("Location")
    };

    explicit StandInDownloads(QObject *parent = nullptr);
    ~StandInDownloads() override;
    Q_DISABLE_COPY_MOVE(StandInDownloads)

    // Listens on 127.0.0.1 on a free port. False when it cannot (no
    // certificate, no port).
    bool start();
    // "https://127.0.0.1:<port>"
    QString url() const;

    // Serves the file at the path ("/images/a.dmg") and returns its address.
    QString publish(const QString &path, const File &file);
    // The requests that arrived, in order (the body is always empty).
    const QList<StandInService::Request> &requests() const { return m_requests; }

    // The run's certificate for 127.0.0.1 and its key, issued by the run's
    // own authority, made once per process with openssl; null when openssl
    // failed.
    static const QSslCertificate &certificate();
    static const QSslKey &privateKey();
    static const QSslCertificate &authority();
    // Adds the run's authority to this process's default trusted
    // authorities (tests only).
    static void trustCertificate();

private:
    void serve(QSslSocket *socket);
    void respond(QSslSocket *socket, const StandInService::Request &request);

    std::unique_ptr<QSslServer> m_server;
    QHash<QString, File> m_files;
    QList<StandInService::Request> m_requests;
};

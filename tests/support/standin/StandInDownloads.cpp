#include "tests/support/standin/StandInDownloads.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace {

struct Credentials
{
    QSslCertificate certificate{QByteArray(), QSsl::Pem};
    QSslKey key;
};

// A short-lived EC certificate for 127.0.0.1, made in a temporary folder.
Credentials makeCredentials()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return Credentials();
    const QString certPath = dir.filePath(QStringLiteral("cert.pem"));
    const QString keyPath = dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                   keyPath, QStringLiteral("-out"), certPath});
    if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0)
        return Credentials();
    QFile cert(certPath);
    QFile key(keyPath);
    if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return Credentials();
    Credentials made;
    made.certificate = QSslCertificate(cert.readAll(), QSsl::Pem);
    made.key = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
    return made;
}

const Credentials &credentials()
{
    static const Credentials made = makeCredentials();
    return made;
}

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

StandInDownloads::StandInDownloads(QObject *parent)
    : QObject(parent)
{}

StandInDownloads::~StandInDownloads() = default;

const QSslCertificate &StandInDownloads::certificate()
{
    return credentials().certificate;
}

const QSslKey &StandInDownloads::privateKey()
{
    return credentials().key;
}

void StandInDownloads::trustCertificate()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    if (!config.caCertificates().contains(certificate()))
        config.addCaCertificate(certificate());
    QSslConfiguration::setDefaultConfiguration(config);
}

bool StandInDownloads::start()
{
    if (certificate().isNull() || privateKey().isNull())
        return false;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate());
    config.setPrivateKey(privateKey());
    config.setPeerVerifyMode(QSslSocket::VerifyNone); // clients are not asked for certificates
    m_server = std::make_unique<QSslServer>();
    m_server->setSslConfiguration(config);
    connect(m_server.get(), &QSslServer::pendingConnectionAvailable, this, [this] {
        while (m_server->hasPendingConnections()) {
            if (auto *socket = qobject_cast<QSslSocket *>(m_server->nextPendingConnection()))
                serve(socket);
        }
    });
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QString StandInDownloads::url() const
{
    return QStringLiteral("https://127.0.0.1:") + QString::number(m_server->serverPort());
}

QString StandInDownloads::publish(const QString &path, const File &file)
{
    m_files.insert(path, file);
    return url() + path;
}

void StandInDownloads::serve(QSslSocket *socket)
{
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const StandInService::Request request =
            StandInService::Request::fromHead(buffer->left(end));
        buffer->clear();
        m_requests.append(request);
        respond(socket, request);
    });
}

void StandInDownloads::respond(QSslSocket *socket, const StandInService::Request &request)
{
    const QString path = QUrl(request.path).path();
    const File file = m_files.value(path, File{"not found", 404});
    QByteArray head = "HTTP/1.1 " + QByteArray::number(file.status) + ' ' + reason(file.status) +
                      "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
    switch (file.body) {
    case Body::whole:
    case Body::cutOff:
        head += "Content-Length: " + QByteArray::number(file.bytes.size()) + "\r\n";
        break;
    case Body::chunked:
        head += "Transfer-Encoding: chunked\r\n";
        break;
    case Body::noLength:
        break;
    }
    socket->write(head + "\r\n");

    if (file.body == Body::whole) {
        socket->write(file.bytes);
        socket->disconnectFromHost();
        return;
    }
    if (file.body == Body::cutOff) {
        socket->write(file.bytes.left(file.bytes.size() / 2));
        socket->flush();
        // Give the half a moment to leave, then drop the connection.
        QTimer::singleShot(50, socket, [socket] { socket->abort(); });
        return;
    }

    // Streamed in pieces with pauses between them, by a writer that lives
    // as long as the connection.
    auto *timer = new QTimer(socket);
    timer->setInterval(file.pause);
    auto offset = std::make_shared<qsizetype>(0);
    const bool chunked = file.body == Body::chunked;
    const auto writePiece = [socket, timer, file, chunked, offset] {
        const QByteArray piece = file.bytes.mid(*offset, file.chunkSize);
        *offset += piece.size();
        if (chunked && !piece.isEmpty())
            socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        else if (!piece.isEmpty())
            socket->write(piece);
        if (*offset < file.bytes.size())
            return;
        timer->stop();
        if (chunked)
            socket->write("0\r\n\r\n");
        socket->disconnectFromHost();
    };
    connect(timer, &QTimer::timeout, socket, writePiece);
    timer->start();
    writePiece();
}

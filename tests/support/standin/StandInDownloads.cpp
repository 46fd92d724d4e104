#include "tests/support/standin/StandInDownloads.h"

#include <QDateTime>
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
    QSslCertificate authority{QByteArray(), QSsl::Pem};
    QSslCertificate certificate{QByteArray(), QSsl::Pem};
    QSslKey key;
};

bool runOpenssl(const QString &folder, const QStringList &arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    return openssl.waitForFinished(20000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short-lived EC authority for the run, and a certificate it issued for
// 127.0.0.1, made in a temporary folder.
Credentials makeCredentials()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return Credentials();
    const QString folder = dir.path();
    const QStringList ecKey = {
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QFile extensions(dir.filePath(QStringLiteral("host.ext")));
    if (!extensions.open(QIODevice::WriteOnly) ||
        extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                         "extendedKeyUsage=serverAuth\n") < 0)
        return Credentials();
    extensions.close();
    const bool made =
        runOpenssl(folder, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                               QStringList{QStringLiteral("-days"), QStringLiteral("2"),
                                           QStringLiteral("-subj"),
                                           QStringLiteral("/CN=qorvex test authority"),
                                           QStringLiteral("-addext"),
                                           QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                           QStringLiteral("-addext"),
                                           QStringLiteral("keyUsage=critical,keyCertSign,cRLSign"),
                                           QStringLiteral("-keyout"), QStringLiteral("ca.key"),
                                           QStringLiteral("-out"), QStringLiteral("ca.pem")}) &&
        runOpenssl(folder, QStringList{QStringLiteral("req"), QStringLiteral("-new")} + ecKey +
                               QStringList{QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                                           QStringLiteral("-keyout"), QStringLiteral("key.pem"),
                                           QStringLiteral("-out"), QStringLiteral("host.csr")}) &&
        runOpenssl(folder,
                   {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                    QStringLiteral("host.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                    QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                    QStringLiteral("-set_serial"),
                    QString::number(QDateTime::currentMSecsSinceEpoch()), QStringLiteral("-days"),
                    QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("host.ext"),
                    QStringLiteral("-out"), QStringLiteral("cert.pem")});
    if (!made)
        return Credentials();
    Credentials credentials;
    credentials.authority = QSslCertificate(readAll(dir.filePath(QStringLiteral("ca.pem"))));
    credentials.certificate = QSslCertificate(readAll(dir.filePath(QStringLiteral("cert.pem"))));
    credentials.key = QSslKey(readAll(dir.filePath(QStringLiteral("key.pem"))), QSsl::Ec);
    return credentials;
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
    case 302:
        return "Found";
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

const QSslCertificate &StandInDownloads::authority()
{
    return credentials().authority;
}

void StandInDownloads::trustCertificate()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    if (!config.caCertificates().contains(authority()))
        config.addCaCertificate(authority());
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
    if (!file.location.isEmpty())
        head += "Location: " + file.location + "\r\n";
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
        // Handed to the socket a few MiB ahead of the network, so a large
        // file is neither encrypted up front nor held twice.
        auto offset = std::make_shared<qsizetype>(0);
        auto ended = std::make_shared<bool>(false);
        const auto pump = [socket, bytes = file.bytes, offset, ended] {
            constexpr qsizetype piece = qsizetype{1} << 20;
            if (*ended)
                return;
            while (*offset < bytes.size() && socket->bytesToWrite() < 4 * piece) {
                const qsizetype size = std::min(piece, bytes.size() - *offset);
                socket->write(bytes.constData() + *offset, size);
                *offset += size;
            }
            if (*offset >= bytes.size()) {
                *ended = true;
                socket->disconnectFromHost();
            }
        };
        connect(socket, &QSslSocket::encryptedBytesWritten, socket, pump);
        pump();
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

// The download half of Updater: streams the image into memory, verifies its
// size and SHA-256, and only then writes it to disk.
#include "updater/Updater.h"

#include <algorithm>
#include <memory>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include <QCoroNetworkReply>

#include "account/Network.h"
#include "updater/Version.h"

namespace {

constexpr qsizetype blockSize = 65536;
// A manifest or a server may announce any length; memory is reserved up to this.
constexpr qint64 largestReservation = qint64{1} << 30;

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// The transport's own text; Qt reports its transfer time-out as a
// cancellation, which the download never asks for.
QString transportMessage(const QNetworkReply &reply)
{
    if (reply.error() == QNetworkReply::OperationCanceledError)
        return QStringLiteral("请求超时");
    return reply.errorString();
}

QString downloadsFolder(const std::optional<QString> &configured)
{
    if (configured)
        return *configured;
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return downloads.isEmpty() ? QDir::tempPath() : downloads;
}

// The image's file name; a version is the publisher's text and must not
// reach another folder.
QString imageName(QString version)
{
    version.replace(u'/', u'_');
    return QStringLiteral("qorvex-toolbox-") + version + QStringLiteral(".dmg");
}

} // namespace

QCoro::Task<QString> Updater::download(UpdateInfo info)
{
    QNetworkRequest request(info.url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(m_options.downloadTimeout.count()));
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QString(QStringLiteral("qorvex-toolbox-mac/") + APP_VERSION()));
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(sharedNetwork().get(request));

    QByteArray image;
    QByteArray block;
    block.reserve(blockSize);
    qint64 expected = -1;
    bool started = false;
    bool refused = false;
    const QPointer<Updater> self(this);

    // Runs as the body arrives; progress goes out once per full block.
    const auto collect = [&] {
        if (refused)
            return;
        if (!started) {
            started = true;
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (status.isValid() && status.toInt() != 200) {
                refused = true;
                return;
            }
            const qint64 announced =
                reply->header(QNetworkRequest::ContentLengthHeader).isValid()
                    ? reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()
                    : -1;
            expected = info.size.value_or(announced);
            if (expected > 0)
                image.reserve(static_cast<qsizetype>(std::min(expected, largestReservation)));
        }
        while (reply->bytesAvailable() > 0) {
            block.append(reply->read(blockSize - block.size()));
            if (block.size() < blockSize)
                continue;
            image.append(block);
            block.clear();
            if (expected > 0 && self)
                setPhase(Phase::downloading(std::min(1.0, static_cast<double>(image.size()) /
                                                              static_cast<double>(expected))));
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), collect);
    co_await reply.get();
    collect();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200)
        throw UpdateError(QStringLiteral("服务器返回 ") + QString::number(status.toInt()));
    if (reply->error() != QNetworkReply::NoError)
        throw UpdateError(transportMessage(*reply));
    if (!status.isValid())
        throw UpdateError(QStringLiteral("服务器返回 0"));
    image.append(block);

    if (info.size && image.size() != *info.size)
        throw UpdateError(QStringLiteral("文件大小不对（") + QString::number(image.size()) +
                          QStringLiteral(" / ") + QString::number(*info.size) +
                          QStringLiteral("），可能下载不完整"));
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
    if (!info.sha256 || info.sha256->isEmpty() || *info.sha256 != digest)
        throw UpdateError(QStringLiteral("安装包校验失败（sha256 不一致），请稍后重试"));

    const QString folder = downloadsFolder(m_options.downloadsFolder);
    QDir().mkpath(folder);
    const QString destination = QDir(folder).filePath(imageName(info.version));
    QFile::remove(destination);
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size() || !file.commit())
        throw UpdateError(file.errorString());

    if (self)
        setPhase(Phase::downloading(1.0));
    co_return destination;
}

#include "updater/Updater.h"

#include <utility>

#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent>

#include <QCoroFuture>

#include "account/service/Network.h"
#include "engine/catalogue/Settings.h"
#include "engine/platform/Desktop.h"
#include "engine/writer/FileError.h"
#include "updater/InstallPlatform.h"
#include "updater/ManifestRequest.h"
#include "updater/Version.h"

namespace {

// The text the user sees for any failure.
QString textOf(const std::exception &error)
{
    if (const auto *update = dynamic_cast<const Updater::UpdateError *>(&error))
        return update->message();
    if (const auto *file = dynamic_cast<const FileError *>(&error))
        return file->message();
    return QString::fromLocal8Bit(error.what());
}

// What the background install hands back to the main thread.
struct InstallOutcome
{
    std::optional<QString> application;
    QString error;
};

} // namespace

Updater::UpdateError::UpdateError(const QString &message)
    : std::runtime_error(message.toStdString())
{}

QString Updater::UpdateError::message() const
{
    return QString::fromStdString(what());
}

QString Updater::skipKey()
{
    return QStringLiteral("qorvexSkippedUpdateVersion");
}

Updater::Updater(QObject *parent)
    : Updater(Options{}, parent)
{}

Updater::Updater(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{}

Updater::~Updater() = default;

void Updater::setAvailable(std::optional<UpdateInfo> info)
{
    if (m_available == info)
        return;
    m_available = std::move(info);
    Q_EMIT availableChanged();
}

void Updater::setShowDialog(bool show)
{
    if (m_showDialog == show)
        return;
    m_showDialog = show;
    Q_EMIT showDialogChanged();
}

void Updater::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = std::move(phase);
    Q_EMIT phaseChanged();
}

void Updater::setChecking(bool checking)
{
    if (m_checking == checking)
        return;
    m_checking = checking;
    Q_EMIT checkingChanged();
}

QString Updater::runningVersion() const
{
    return m_options.runningVersion.value_or(APP_VERSION());
}

void Updater::start()
{
    if (m_started || SNAPSHOT_MODE())
        return;
    m_started = true;
    cleanupStaged();
    // A tree of an ended install may be large: it goes beside the event loop.
    QThreadPool::globalInstance()->start([] { cleanupMountPoints(); });

    QTimer::singleShot(m_options.firstCheckDelay, this, [this] { check(false); });
    m_timer = new QTimer(this);
    m_timer->setInterval(m_options.checkInterval);
    connect(m_timer, &QTimer::timeout, this, [this] { check(false); });
    m_timer->start();
}

QCoro::Task<> Updater::check(bool manual)
{
    if (m_checking)
        co_return;
    const QString running = runningVersion();
    if (!manual && running == u"dev")
        co_return;
    setChecking(true);

    const QPointer<Updater> self(this);
    const std::optional<UpdateInfo> info = co_await fetch();
    if (!self)
        co_return;

    if (!info) {
        if (manual)
            notify(Banner::Kind::error, QStringLiteral("检查更新失败，请检查网络后重试。"));
    } else if (!isNewerVersion(info->version, running)) {
        setAvailable(std::nullopt);
        if (manual)
            notify(Banner::Kind::ok,
                   QStringLiteral("已是最新版本（") + running + QStringLiteral("）。"));
    } else {
        setAvailable(info);
        const QVariant skipped = QSettings().value(skipKey());
        const bool isSkipped = !manual && skipped.metaType().id() == QMetaType::QString &&
                               skipped.toString() == info->version;
        if (!isSkipped && !m_phase.isBusy()) {
            setPhase(Phase::idle());
            setShowDialog(true);
        }
    }
    if (self)
        setChecking(false);
}

QCoro::Task<std::optional<UpdateInfo>> Updater::fetch()
{
    co_return co_await ManifestRequest::fetch(sharedNetwork(),
                                              m_options.manifestURL.value_or(UPDATE_MANIFEST_URL()),
                                              m_options.manifestTimeout);
}

void Updater::skip()
{
    if (m_available)
        QSettings().setValue(skipKey(), m_available->version);
    setShowDialog(false);
}

void Updater::openDownloadPage()
{
    const QString sitePage = SITE() + QStringLiteral("/download/#toolbox");
    QString address = m_available ? m_available->page : sitePage;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return;
    // The page comes from the manifest: only a web page goes to the desktop,
    // never a local file or another application's address.
    const bool webPage =
        (url.scheme() == u"https" || url.scheme() == u"http") && !url.host().isEmpty();
    if (!webPage)
        address = sitePage;
    if (m_options.openAddress)
        m_options.openAddress(address);
    else
        openURL(address);
}

QCoro::Task<> Updater::update()
{
    if (!m_available)
        co_return;
    const UpdateInfo info = *m_available;
    const QPointer<Updater> self(this);
    m_updating = true;

    setPhase(Phase::downloading(0.0));
    QString image;
    try {
        image = co_await download(info);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        if (m_quitting) {
            endForQuit({});
            co_return;
        }
        m_updating = false;
        setPhase(Phase::failed(QStringLiteral("下载失败：") + textOf(error)));
        co_return;
    }
    if (!self)
        co_return;
    // A quit asked for while the image was being written.
    if (m_quitting) {
        endForQuit(image);
        co_return;
    }

    setPhase(Phase::installing());
    // Named before the co_await: g++ 12 destroys a capturing lambda that is a
    // temporary of a co_await expression twice, releasing the captured strings.
    QFuture<InstallOutcome> installing = QtConcurrent::run([image, version = info.version] {
        try {
            return InstallOutcome{install(image, version), {}};
        } catch (const std::exception &error) {
            return InstallOutcome{std::nullopt, textOf(error)};
        }
    });
    const InstallOutcome outcome = co_await installing;
    if (!self)
        co_return;
    if (m_quitting) {
        endForQuit(image);
        co_return;
    }
    m_updating = false;

    if (outcome.application) {
        QFile::remove(image);
        relaunch(*outcome.application);
        co_return;
    }
    InstallPlatform::current().openImage(image);
    setPhase(
        Phase::manual(outcome.error + u'\n' +
                      QStringLiteral("已为你打开安装包（也保存在「下载」文件夹）：请把「qorvex "
                                     "工具箱」拖到「应用程序」里替换旧版，然后重新打开工具箱。")));
}

bool Updater::stopForQuit(std::function<void()> stopped)
{
    if (!m_updating)
        return true;
    m_quitting = true;
    m_stoppedForQuit = std::move(stopped);
    if (m_cancelDownload)
        m_cancelDownload();
    return false;
}

// Nobody is left to be told about the image: it goes, whatever the install did.
void Updater::endForQuit(const QString &image)
{
    if (!image.isEmpty())
        QFile::remove(image);
    m_updating = false;
    m_quitting = false;
    setPhase(Phase::idle());
    if (const std::function<void()> stopped = std::exchange(m_stoppedForQuit, nullptr))
        stopped();
}

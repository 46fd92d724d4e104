#include "updater/Updater.h"

#include <QTimer>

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

void Updater::start() {}

QCoro::Task<> Updater::check(bool)
{
    co_return;
}

void Updater::skip() {}

void Updater::openDownloadPage() {}

QCoro::Task<> Updater::update()
{
    co_return;
}

QString Updater::install(const QString &, const QString &)
{
    return {};
}

QString Updater::run(const QString &, const QStringList &)
{
    return {};
}

void Updater::relaunch(const QString &) {}

void Updater::cleanupStaged() {}

QString Updater::runningVersion() const
{
    return {};
}

QCoro::Task<std::optional<UpdateInfo>> Updater::fetch()
{
    co_return std::nullopt;
}

QCoro::Task<QString> Updater::download(UpdateInfo)
{
    co_return QString();
}

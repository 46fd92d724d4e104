#include "account/model/AppModel.h"

#include <utility>

#include <QJsonArray>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include "account/service/API.h"
#include "account/stores/BaseStore.h"
#include "account/stores/SessionStore.h"
#include "engine/catalogue/Address.h"
#include "engine/catalogue/Settings.h"
#include "engine/editors/JsonEntries.h"
#include "engine/writer/ToolStatus.h"

AppModel::AppModel(const QString &home, QObject *parent)
    : QObject(parent)
    , m_writer(std::make_unique<Writer>(home))
    , m_session(SessionStore::load())
    , m_adminBase(SITE())
    , m_customBases(BaseStore::load())
{
    registerHosts();
    refreshLocal();
    // Runs on its own; construction does not wait for the service.
    [](QPointer<AppModel> self) -> QCoro::Task<> {
        co_await self->loadSettings();
        if (self)
            Q_EMIT self->settingsLoaded();
    }(QPointer<AppModel>(this));
}

AppModel::~AppModel()
{
    // A probe may still be using the platform layer the process is about to
    // tear down; none takes long.
    for (QFuture<QHash<Tool, bool>> &probe : m_probes)
        probe.waitForFinished();
}

void AppModel::registerHosts()
{
    QSet<QString> hosts;
    if (const auto site = hostOf(SITE()))
        hosts.insert(*site);
    else if (const auto builtIn = hostOf(defaultSite()))
        hosts.insert(*builtIn);
    if (const auto admin = hostOf(m_adminBase))
        hosts.insert(*admin);
    for (const Endpoint &endpoint : std::as_const(m_adminEndpoints)) {
        if (const auto host = hostOf(endpoint.url))
            hosts.insert(*host);
    }
    for (const QString &address : std::as_const(m_customBases)) {
        if (const auto host = hostOf(address))
            hosts.insert(*host);
    }
    m_writer->ourHosts() = std::move(hosts);
}

void AppModel::refreshLocal()
{
    QHash<Tool, ToolStatus> statuses;
    statuses.reserve(static_cast<qsizetype>(Tools::allCases.size()));
    for (const Tool tool : Tools::allCases)
        statuses.insert(tool, m_writer->status(tool));
    setStatuses(std::move(statuses));
    setEnvHits(m_writer->shellEnvHits());
    Q_EMIT localStateRead();
    startCliProbe();
}

void AppModel::startCliProbe()
{
    m_probes.removeIf([](const QFuture<QHash<Tool, bool>> &probe) { return probe.isFinished(); });
    QFuture<QHash<Tool, bool>> probe = QtConcurrent::run([lookup = m_cliLookup] {
        QStringList names;
        for (const Tool tool : Tools::allCases) {
            if (const auto name = Tools::cliName(tool))
                names.append(*name);
        }
        // One start of the user's shell answers every name.
        const auto paths =
            lookup ? QHash<QString, std::optional<QString>>{} : AppControl::cliPaths(names);
        QHash<Tool, bool> found;
        for (const Tool tool : Tools::allCases) {
            if (const auto name = Tools::cliName(tool))
                found.insert(tool, lookup ? lookup(*name) : paths.value(*name).has_value());
        }
        return found;
    });
    m_probes.append(probe);
    deliverCliProbe(std::move(probe));
}

QCoro::Task<> AppModel::deliverCliProbe(QFuture<QHash<Tool, bool>> probe)
{
    QPointer<AppModel> self(this);
    // Overlapping probes each assign in turn: the last to finish decides.
    QHash<Tool, bool> found = co_await probe;
    if (self)
        setCliInstalled(std::move(found));
}

QCoro::Task<> AppModel::loadSettings()
{
    if (m_siteEndpointsLoaded && m_defaultKeySpecsLoaded)
        co_return;
    // A call while a load runs asks for one more round after it: the
    // network may have come back after that load's request failed.
    m_settingsAgain = m_loadingSettings;
    if (m_loadingSettings)
        co_return;
    m_loadingSettings = true;
    QPointer<AppModel> self(this);
    const auto done = qScopeGuard([self] {
        if (self)
            self->m_loadingSettings = false;
    });
    do {
        m_settingsAgain = false;
        if (!m_siteEndpointsLoaded)
            co_await loadSiteEndpoints();
        if (!self)
            co_return;
        if (!m_defaultKeySpecsLoaded)
            co_await loadDefaultKeySpecs();
        if (!self)
            co_return;
    } while (m_settingsAgain && !(m_siteEndpointsLoaded && m_defaultKeySpecsLoaded));
}

QCoro::Task<> AppModel::loadSiteEndpoints()
{
    QPointer<AppModel> self(this);
    QJsonValue reply;
    try {
        reply = co_await API::call(QStringLiteral("/settings/public"));
    } catch (...) {
        // The built-in site and no endpoints stay; nothing to tell the user.
        co_return;
    }
    if (!self)
        co_return;
    // The service answered: a reply of another shape would not change on asking again.
    m_siteEndpointsLoaded = true;
    if (!reply.isObject())
        co_return;
    const QJsonObject settings = reply.toObject();

    const QJsonValue apiBase = settings.value(QStringLiteral("api_base_url"));
    if (apiBase.isString()) {
        if (auto normalized = normalizeBase(apiBase.toString()))
            setAdminBase(std::move(*normalized));
    }

    QList<Endpoint> endpoints;
    const QJsonArray items = JsonEntries::of(settings.value(QStringLiteral("custom_endpoints")));
    for (const QJsonValue &item : items) {
        const QJsonObject object = item.toObject();
        const QJsonValue address = object.value(QStringLiteral("endpoint"));
        const auto url = address.isString() ? normalizeBase(address.toString()) : std::nullopt;
        if (!url)
            continue;
        const QJsonValue name = object.value(QStringLiteral("name"));
        const QJsonValue note = object.value(QStringLiteral("description"));
        endpoints.append({name.isString() && !name.toString().isEmpty() ? name.toString() : *url,
                          *url, note.isString() ? note.toString() : QString()});
    }
    setAdminEndpoints(std::move(endpoints));

    registerHosts();
    // A tool written with an advertised address now counts as connected.
    refreshLocal();
}

QCoro::Task<> AppModel::loadDefaultKeySpecs()
{
    QPointer<AppModel> self(this);
    QJsonValue reply;
    try {
        reply = co_await API::call(QStringLiteral("/settings/toolbox"));
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    m_defaultKeySpecsLoaded = true;
    if (!reply.isObject())
        co_return;

    QList<DefaultKeySpec> specs;
    const QJsonArray items =
        JsonEntries::of(reply.toObject().value(QStringLiteral("default_keys")));
    for (const QJsonValue &item : items) {
        const QJsonObject object = item.toObject();
        const QJsonValue group = object.value(QStringLiteral("group_id"));
        if (!group.isDouble())
            continue;
        // Its integer part must be 1 or more: 0.5 names no group.
        const double number = group.toDouble();
        if (!(number >= 1) || number > 9.0e15)
            continue;
        const QJsonValue tool = object.value(QStringLiteral("tool"));
        specs.append({static_cast<qint64>(number),
                      tool.isString() ? Tools::fromRawValue(tool.toString()) : std::nullopt});
    }
    setDefaultKeySpecs(std::move(specs));
}

void AppModel::show(Banner::Kind kind, const QString &text)
{
    Banner banner(kind, text);
    const QUuid id = banner.id;
    setBanner(std::move(banner));
    const bool error = kind == Banner::Kind::error;
    const auto shown = m_assistiveToolOn
                           ? (error ? m_timings.errorBannerAssisted : m_timings.okBannerAssisted)
                           : (error ? m_timings.errorBanner : m_timings.okBanner);
    // Never cancelled: a later banner, or the user closing this one, only
    // makes the timer find another banner (or none) and leave it alone.
    QTimer::singleShot(shown, Qt::PreciseTimer, this, [this, id] {
        if (m_banner && m_banner->id == id)
            setBanner(std::nullopt);
    });
}

QString AppModel::base(Tool tool) const
{
    const auto custom = m_customBases.constFind(Tools::rawValue(tool));
    if (custom != m_customBases.constEnd()) {
        if (auto normalized = normalizeBase(*custom))
            return *normalized;
    }
    return m_adminBase;
}

bool AppModel::isCustomBase(Tool tool) const
{
    const auto custom = m_customBases.constFind(Tools::rawValue(tool));
    return custom != m_customBases.constEnd() && normalizeBase(*custom).has_value();
}

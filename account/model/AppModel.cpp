/*
 * Holds the start-up and local-state part of the model. It collects the service hosts the writer
 * treats as its own, reads each tool's local status, runs readings of the user's shell environment
 * one at a time, and loads the service's two public settings. Construction registers hosts and
 * reads the local state before any reading starts, then launches the settings load without waiting
 * for it. Shell readings are numbered: readEnvironment returns the number that will answer,
 * whenRead queues work until that number has ended, and finishReading advances the count, starts a
 * queued extra reading and runs what has become due. A successful site settings load re-registers
 * the hosts and re-reads the local state, because a tool counts as connected by its address's
 * host.
 */
#include "account/model/AppModel.h"

#include <utility>

#include <QJsonArray>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include "account/service/API.h"
#include "account/stores/BaseStore.h"
#include "account/stores/SessionStore.h"
#include "engine/catalogue/Address.h"
#include "engine/catalogue/Settings.h"
#include "engine/editors/JsonEntries.h"
#include "engine/platform/Platform.h"
#include "engine/writer/ToolStatus.h"

AppModel::AppModel(const QString &home, QObject *parent)
    : QObject(parent)
    , m_writer(std::make_unique<Writer>(home))
    , m_session(SessionStore::load())
    , m_adminBase(SITE())
    , m_customBases(BaseStore::load())
{
    // The reader is a child of the model and is connected before the first readEnvironment call,
    // so no finished signal is missed.
    m_reader = new EnvironmentReader(this);
    connect(m_reader, &EnvironmentReader::finished, this, &AppModel::finishReading);
    // Hosts are registered before refreshLocal because the statuses read there depend on the
    // writer's host set.
    registerHosts();
    refreshLocal();
    // The snapshot shows made-up tools; no shell of the user's is asked.
    if (!SNAPSHOT_MODE())
        readEnvironment();
    // Runs on its own; construction does not wait for the service.
    [](QPointer<AppModel> self) -> QCoro::Task<> {
        // The pointer is a coroutine parameter, so it is kept in the coroutine's frame; a lambda
        // capture would end with the temporary lambda at the first suspension.
        co_await self->loadSettings();
        // The model may have been destroyed while the load was suspended; in that case no signal
        // is sent.
        if (self)
            Q_EMIT self->settingsLoaded();
    }(QPointer<AppModel>(this));
}

// A reading still running ends with the reader: its shell's whole process
// group is killed, nothing is waited for.
AppModel::~AppModel() = default;

void AppModel::registerHosts()
{
    QSet<QString> hosts;
    // SITE() is used when it yields a host; the built-in default site is used only when it does
    // not.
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
    // The new set replaces the writer's whole previous one, so a host dropped from the settings
    // stops counting.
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
    // Until the first reading ends every command tool counts as installed:
    // the session's search path alone would hide what nvm and the like add.
    if (m_readingsEnded > 0)
        lookUpCommands();
    Q_EMIT localStateRead();
}

void AppModel::activated()
{
    refreshLocal();
    // The flag is cleared before the reading starts, so the next activation does not read again.
    if (m_readWhenActive) {
        m_readWhenActive = false;
        readEnvironment();
    }
}

int AppModel::readEnvironment()
{
    // Only one reading runs at a time. While one runs, the answer is the next number: with reading
    // 3 running, every call returns 4, and only one extra reading, number 4, starts when 3 ends.
    if (m_reader->running()) {
        m_readAgain = true;
        return m_readingsStarted + 1;
    }
    QStringList names;
    for (const Tool tool : Tools::allCases) {
        if (const auto name = Tools::cliName(tool))
            names.append(*name);
    }
    ++m_readingsStarted;
    m_reader->start(Platform::current().userShell(), names, m_timings.shellReadLimit);
    return m_readingsStarted;
}

void AppModel::whenRead(int reading, std::function<void()> then)
{
    // If that reading has already ended, `then` runs at once, synchronously inside this call.
    if (m_readingsEnded >= reading)
        then();
    else
        m_afterReading.append({reading, std::move(then)});
}

void AppModel::finishReading(const ShellReading &reading)
{
    // Only one reading runs at a time, so its end means every started reading has ended.
    m_readingsEnded = m_readingsStarted;
    m_shellReading = reading;
    lookUpCommands();
    Q_EMIT shellReadingChanged();
    if (m_readAgain) {
        m_readAgain = false;
        // The follow-up reading starts before the due callbacks run; they still see
        // m_readingsEnded at the reading that just ended.
        readEnvironment();
    }
    QList<std::function<void()>> due;
    // Due entries are copied out first and run only after removeIf returns, so a callback that
    // calls whenRead or readEnvironment does not change the list while it is being walked.
    m_afterReading.removeIf([&](const std::pair<int, std::function<void()>> &waiting) {
        if (waiting.first > m_readingsEnded)
            return false;
        due.append(waiting.second);
        return true;
    });
    for (const auto &then : std::as_const(due))
        then();
}

void AppModel::lookUpCommands()
{
    QHash<Tool, bool> found;
    for (const Tool tool : Tools::allCases) {
        if (const auto name = Tools::cliName(tool))
            found.insert(tool, AppControl::cliInstalled(*name, m_shellReading));
    }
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
    // Clears the running flag on every exit, but only while the model still exists.
    const auto done = qScopeGuard([self] {
        if (self)
            self->m_loadingSettings = false;
    });
    do {
        m_settingsAgain = false;
        // Each part is loaded only until it has once succeeded. A failure leaves its flag false,
        // so the next round of the loop or a later call tries again.
        if (!m_siteEndpointsLoaded)
            co_await loadSiteEndpoints();
        // The model may be gone after the await; members are read only once self is known to be
        // alive.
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
        // A failed request returns before m_siteEndpointsLoaded is set, so a later loadSettings
        // asks again.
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
        // An address that does not normalise leaves the admin base as it was.
        if (auto normalized = normalizeBase(apiBase.toString()))
            setAdminBase(std::move(*normalized));
    }

    QList<Endpoint> endpoints;
    const QJsonArray items = JsonEntries::of(settings.value(QStringLiteral("custom_endpoints")));
    for (const QJsonValue &item : items) {
        const QJsonObject object = item.toObject();
        const QJsonValue address = object.value(QStringLiteral("endpoint"));
        // An entry whose endpoint is not a string, or does not normalise, is dropped.
        const auto url = address.isString() ? normalizeBase(address.toString()) : std::nullopt;
        if (!url)
            continue;
        const QJsonValue name = object.value(QStringLiteral("name"));
        const QJsonValue note = object.value(QStringLiteral("description"));
        // A missing or empty name falls back to the address itself; a missing description becomes
        // empty text.
        endpoints.append({name.isString() && !name.toString().isEmpty() ? name.toString() : *url,
                          *url, note.isString() ? note.toString() : QString()});
    }
    // The list is replaced whole, even when the new list is empty.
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
        // The negated test also rejects NaN. Only the integer part is kept: 1.9 gives group 1,
        // while 0.5 is skipped.
        if (!(number >= 1) || number > 9.0e15)
            continue;
        const QJsonValue tool = object.value(QStringLiteral("tool"));
        // A tool value that is not a string leaves the spec without a tool.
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
    // Two flags choose among four durations: an error shown while an assistive tool is on stays
    // for errorBannerAssisted, 30 s by default.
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
    // Custom addresses are keyed by the tool's raw value. A stored address that does not normalise
    // is ignored, and the admin base is used instead.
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
    // True exactly when base() returns the custom address, because it uses the same lookup and
    // normalisation.
    return custom != m_customBases.constEnd() && normalizeBase(*custom).has_value();
}

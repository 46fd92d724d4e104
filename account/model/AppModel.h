#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QDir>
#include <QFuture>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include "account/model/APIKey.h"
#include "account/model/Banner.h"
#include "account/model/Endpoint.h"
#include "account/model/Page.h"
#include "account/stores/Session.h"
#include "engine/catalogue/Tool.h"
#include "engine/platform/AppControl.h"
#include "engine/platform/EnvironmentReader.h"
#include "engine/platform/ShellReading.h"
#include "engine/writer/SessionEnvHit.h"
#include "engine/writer/ShellEnvHit.h"
#include "engine/writer/ToolStatus.h"
#include "engine/writer/Writer.h"

// The one object that holds the application's shared state and performs every
// user action. Main thread only. Views read its fields, assign `page` and
// `banner`, and call its operations; every field is assigned whole and
// announces the change through its own signal. Operations are split over
// several source files, one per group of actions.
class AppModel final : public QObject
{
    Q_OBJECT

public:
    // A default key the service creates for new accounts: its group and,
    // when the service names one, the tool it is meant for.
    struct DefaultKeySpec
    {
        qint64 groupID = 0;
        std::optional<Tool> tool;
        friend bool operator==(const DefaultKeySpec &, const DefaultKeySpec &) = default;
    };

    // The answer of a login: a second factor is needed (with the temporary
    // token), or the user is logged in.
    struct LoginResult
    {
        enum class Kind
        {
            needs2FA,
            ok,
        };
        Kind kind = Kind::ok;
        QString tempToken;
        static LoginResult needs2FA(QString token) { return {Kind::needs2FA, std::move(token)}; }
        static LoginResult ok() { return {Kind::ok, {}}; }
        friend bool operator==(const LoginResult &, const LoginResult &) = default;
    };

    // The answer of the one-step key creation for a tool.
    enum class QuickCreate
    {
        created,
        needsChoice,
        failed,
    };

    // The fixed waits of the model; tests shorten them.
    struct Timings
    {
        std::chrono::milliseconds okBanner{5000};
        std::chrono::milliseconds errorBanner{9000};
        // While an assistive tool reads the window: time to hear a banner
        // out after what was being said, and to find it again.
        std::chrono::milliseconds okBannerAssisted{20000};
        std::chrono::milliseconds errorBannerAssisted{30000};
        std::chrono::milliseconds reopenWait{800};
        std::chrono::milliseconds recheckWait{1500};
        // How long an apply or restore waits for a desktop tool to quit.
        AppControl::QuitPolling quitPolling{};
        // How long the user's shell may take to start when its environment
        // is read.
        std::chrono::milliseconds shellReadLimit{EnvironmentReader::defaultLimit};
    };

    explicit AppModel(const QString &home = QDir::homePath(), QObject *parent = nullptr);
    ~AppModel() override;
    Q_DISABLE_COPY_MOVE(AppModel)

    // --- fields, in declaration order ---------------------------------------
    Writer &writer() { return *m_writer; }
    const Writer &writer() const { return *m_writer; }

    const std::optional<Session> &session() const { return m_session; }
    void setSession(std::optional<Session> session);

    Page page() const { return m_page; }
    void setPage(Page page);

    const QList<APIKey> &keys() const { return m_keys; }
    void setKeys(QList<APIKey> keys);

    std::optional<double> balance() const { return m_balance; }
    void setBalance(std::optional<double> balance);

    const std::optional<QJsonObject> &userJSON() const { return m_userJSON; }
    bool loadingKeys() const { return m_loadingKeys; }
    // Whether a key load has succeeded for this login. Until then an empty
    // `keys` means unknown, not an account without keys.
    bool keysLoaded() const { return m_keysLoaded; }
    void setKeysLoaded(bool loaded);
    const QSet<QString> &busy() const { return m_busy; }

    const std::optional<Banner> &banner() const { return m_banner; }
    void setBanner(std::optional<Banner> banner);

    const QHash<Tool, ToolStatus> &statuses() const { return m_statuses; }
    void setStatuses(QHash<Tool, ToolStatus> statuses);

    const QList<ShellEnvHit> &envHits() const { return m_envHits; }
    void setEnvHits(QList<ShellEnvHit> hits);
    // The overriding variables the window's own environment carries from
    // the desktop session (SessionEnv): none until the window sets them, so
    // that a model on another home (self-test, snapshot, tests) shows none
    // of the developer's. Changes announce themselves as envHitsChanged.
    const QList<SessionEnvHit> &sessionEnvHits() const { return m_sessionEnvHits; }
    void setSessionEnvHits(QList<SessionEnvHit> hits);
    // Shell start-up lines or session variables override Claude Code.
    bool claudeCodeOverridden() const
    {
        return !m_envHits.isEmpty() || !m_sessionEnvHits.isEmpty();
    }

    const QJsonArray &groups() const { return m_groups; }
    const QList<APIKey> &pastedKeys() const { return m_pastedKeys; }
    const QString &adminBase() const { return m_adminBase; }
    const QList<Endpoint> &adminEndpoints() const { return m_adminEndpoints; }
    const QMap<QString, QString> &customBases() const { return m_customBases; }
    const QList<DefaultKeySpec> &defaultKeySpecs() const { return m_defaultKeySpecs; }
    bool autoSetupRunning() const { return m_autoSetupRunning; }

    // Not observable: read by isInstalled in snapshot mode only.
    const QHash<Tool, bool> &snapshotInstalled() const { return m_snapshotInstalled; }
    void setSnapshotInstalled(QHash<Tool, bool> installed)
    {
        m_snapshotInstalled = std::move(installed);
    }

    const QHash<Tool, bool> &cliInstalled() const { return m_cliInstalled; }

    // The environment a new terminal window of the user has (PATH and the
    // rest, aliases of the command names), read from the user's shell once
    // at start, again on a re-check and when the window comes back after a
    // terminal script was started, never more often. Until a reading ends,
    // and when it failed or ran out of time, the session's environment.
    const ShellReading &shellReading() const { return m_shellReading; }
    // The environment the terminal scripts run with.
    const QProcessEnvironment &terminalEnvironment() const { return m_shellReading.environment; }

    // --- state and start-up ----------------------------------------------------
    // Re-reads the local state; the command-line tools are looked up in
    // their folders and the search path read (no shell starts).
    void refreshLocal();
    // The window became active: the local state is read again, and the
    // user's environment too when a terminal script was started since.
    void activated();
    QCoro::Task<> loadSiteEndpoints();
    QCoro::Task<> loadDefaultKeySpecs();
    // Loads those of the two settings that have not arrived yet, one after
    // the other: at start-up, then at every key load (refresh, login) and
    // activation of the window until each has once succeeded. Returns at
    // once while such a load runs.
    QCoro::Task<> loadSettings();
    void show(Banner::Kind kind, const QString &text);
    bool loggedIn() const { return m_session.has_value(); }
    QString base(Tool tool) const;
    bool isCustomBase(Tool tool) const;

    // --- logout -----------------------------------------------------------------
    // Always logs the window out; an error banner tells when the saved login
    // could not be removed.
    void logout();

    // --- keys, groups and key creation -------------------------------------------
    QCoro::Task<> loadKeys();
    // The same, started from a button: runs on by itself, reports through banners.
    void reloadKeys();
    // Nothing when the groups were read, else why not (the sheet shows it).
    QCoro::Task<std::optional<QString>> loadGroups();
    QJsonArray groups(std::optional<Tool> tool) const;
    QCoro::Task<QuickCreate> quickCreateKey(Tool tool);
    QCoro::Task<bool> createKey(QString name, qint64 groupID);
    std::optional<APIKey> addPasted(const QString &text);

    // --- apply, restore and tool actions -----------------------------------------
    QCoro::Task<> apply(Tool tool, APIKey key, QString prefix = {});
    static QString busyKey(Tool tool, const APIKey &key);
    QCoro::Task<> restore(Tool tool);
    void recheck(Tool tool);
    bool isInstalled(Tool tool) const;
    void reveal(Tool tool);
    void launch(Tool tool);
    void install(Tool tool);
    void installOrDownload(Tool tool);
    void fixShellEnv();

    // --- custom API addresses ----------------------------------------------------
    // False for an address that does not normalise, and for one that could
    // not be saved (an error banner tells; the addresses are then those on
    // disk).
    bool setCustomBase(Tool tool, const std::optional<QString> &value);
    QCoro::Task<bool> saveBase(Tool tool, QString text);

    // --- one-click setup -----------------------------------------------------------
    QCoro::Task<> autoSetupIfNeeded(bool force = false);

    // --- login -------------------------------------------------------------------
    // Throws APIError; the password and the code are never kept.
    QCoro::Task<LoginResult> login(QString email, QString password);
    QCoro::Task<> login2FA(QString tempToken, QString code, QString email);

    // --- hooks and test seams ----------------------------------------------------
    // Clears the web pages' login (cookies and storage); set by the shell.
    void setWebLoginClearer(std::function<void()> clearer) { m_clearWebLogin = std::move(clearer); }
    void setTimings(Timings timings) { m_timings = timings; }
    const Timings &timings() const { return m_timings; }
    // Whether an assistive tool (a screen reader) reads the window now: banners
    // shown meanwhile stay longer.
    void setAssistiveToolOn(bool on) { m_assistiveToolOn = on; }
    bool assistiveToolOn() const { return m_assistiveToolOn; }

Q_SIGNALS:
    void sessionChanged();
    void pageChanged();
    void keysChanged();
    void balanceChanged();
    void userJSONChanged();
    void loadingKeysChanged();
    void keysLoadedChanged();
    void busyChanged();
    void bannerChanged();
    void statusesChanged();
    void envHitsChanged();
    void groupsChanged();
    void pastedKeysChanged();
    void adminBaseChanged();
    void adminEndpointsChanged();
    void customBasesChanged();
    void defaultKeySpecsChanged();
    void autoSetupRunningChanged();
    void cliInstalledChanged();
    // A reading of the user's environment has ended, whatever it found.
    void shellReadingChanged();
    // The start-up load of the service's settings has ended, whatever it found.
    void settingsLoaded();
    // The tools' local state was read again (after an apply, a restore, a
    // re-check, a fix, or on becoming active), changed or not: what only the
    // files tell, such as apply records, may have changed.
    void localStateRead();

private:
    // Tests reach the private operations (the authenticated request) here.
    friend struct AppModelTestAccess;

    void setUserJSON(std::optional<QJsonObject> user);
    void setLoadingKeys(bool loading);
    void setBusy(QSet<QString> busy);
    void setGroups(QJsonArray groups);
    void setPastedKeys(QList<APIKey> keys);
    void setAdminBase(QString base);
    void setAdminEndpoints(QList<Endpoint> endpoints);
    void setCustomBases(QMap<QString, QString> bases);
    void setDefaultKeySpecs(QList<DefaultKeySpec> specs);
    void setAutoSetupRunning(bool running);
    void setCliInstalled(QHash<Tool, bool> installed);

    void registerHosts();
    // Starts a reading of the user's environment, or asks for one more after
    // the one running; returns the number of the reading that answers.
    int readEnvironment();
    // Runs `then` once the reading with that number has ended.
    void whenRead(int reading, std::function<void()> then);
    void finishReading(const ShellReading &reading);
    void lookUpCommands();
    void removeBusy(const QString &marker);
    QCoro::Task<> startInTerminal(Tool tool, QString name);
    QCoro::Task<> installInTerminal(Tool tool, QString command);
    // An authenticated request: refreshes the login once on a 401 and repeats.
    QCoro::Task<QJsonValue> authed(QString path, QString method = QStringLiteral("GET"),
                                   std::optional<QJsonObject> body = std::nullopt);
    void finishLogin(const QJsonObject &reply, const QString &typedEmail);
    // Whether `keys` holds a key of that name and group whose id is not known.
    bool hasNewKey(const QSet<qint64> &knownIDs, const QString &name, qint64 groupID) const;

    std::unique_ptr<Writer> m_writer;
    std::optional<Session> m_session;
    Page m_page = Page::ofTool(Tool::claudeCode);
    QList<APIKey> m_keys;
    std::optional<double> m_balance;
    std::optional<QJsonObject> m_userJSON;
    bool m_loadingKeys = false;
    bool m_keysLoaded = false;
    QSet<QString> m_busy;
    std::optional<Banner> m_banner;
    QHash<Tool, ToolStatus> m_statuses;
    QList<ShellEnvHit> m_envHits;
    QList<SessionEnvHit> m_sessionEnvHits;
    QJsonArray m_groups;
    QList<APIKey> m_pastedKeys;
    QString m_adminBase;
    QList<Endpoint> m_adminEndpoints;
    QMap<QString, QString> m_customBases;
    QList<DefaultKeySpec> m_defaultKeySpecs;
    bool m_autoSetupRunning = false;
    QHash<Tool, bool> m_snapshotInstalled;
    QHash<Tool, bool> m_cliInstalled;
    // Which settings loads have succeeded once, and whether one runs.
    bool m_siteEndpointsLoaded = false;
    bool m_defaultKeySpecsLoaded = false;
    bool m_loadingSettings = false;
    bool m_settingsAgain = false;

    std::function<void()> m_clearWebLogin;
    Timings m_timings;
    EnvironmentReader *m_reader = nullptr;
    ShellReading m_shellReading;
    int m_readingsStarted = 0;
    int m_readingsEnded = 0;
    // Asked for while one ran: one more follows it.
    bool m_readAgain = false;
    // A terminal script was started: read again when the window comes back.
    bool m_readWhenActive = false;
    QList<std::pair<int, std::function<void()>>> m_afterReading;
    bool m_assistiveToolOn = false;
};

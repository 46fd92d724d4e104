#include "account/model/AppModel.h"

#include <chrono>
#include <memory>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>

#include "account/stores/BaseStore.h"
#include "account/stores/SessionStore.h"
#include "engine/catalogue/Address.h"
#include "engine/catalogue/Settings.h"
#include "engine/writer/ToolStatus.h"
#include "engine/writer/Writer.h"
#include "tests/account/model/ModelFixture.h"
#include "tests/support/Await.h"

namespace {

using namespace std::chrono_literals;
using Reply = StandInService::Reply;

QJsonObject endpoint(const QJsonValue &address, const QJsonValue &name = QJsonValue::Undefined,
                     const QJsonValue &description = QJsonValue::Undefined)
{
    QJsonObject object{{QStringLiteral("endpoint"), address}};
    if (!name.isUndefined())
        object.insert(QStringLiteral("name"), name);
    if (!description.isUndefined())
        object.insert(QStringLiteral("description"), description);
    return object;
}

QJsonObject spec(const QJsonValue &group, const QJsonValue &tool = QJsonValue::Undefined)
{
    QJsonObject object{{QStringLiteral("group_id"), group}};
    if (!tool.isUndefined())
        object.insert(QStringLiteral("tool"), tool);
    return object;
}

using StartupTest = ModelTest;

// What was saved is there the moment the model exists, before any reply;
// everything else starts empty, and every tool has a status.
TEST_F(StartupTest, SavedStateVisibleAtOnce)
{
    const Session saved{QStringLiteral("at"), QStringLiteral("rt"), QStringLiteral("a@b.c")};
    SessionStore::save(saved);
    BaseStore::save({{QStringLiteral("codex"), QStringLiteral("https://relay.example.org/v1")}});

    AppModel &m = makeModel(false);
    EXPECT_EQ(m.session(), saved);
    EXPECT_TRUE(m.loggedIn());
    EXPECT_EQ(m.customBases().value(QStringLiteral("codex")),
              QStringLiteral("https://relay.example.org/v1"));
    EXPECT_EQ(m.adminBase(), SITE());
    EXPECT_EQ(m.page(), Page::ofTool(Tool::claudeCode));
    EXPECT_EQ(m.statuses().size(), 8);
    EXPECT_TRUE(m.keys().isEmpty());
    EXPECT_TRUE(m.busy().isEmpty());
    EXPECT_FALSE(m.banner().has_value());
    EXPECT_FALSE(m.balance().has_value());
    EXPECT_TRUE(m.adminEndpoints().isEmpty());
    EXPECT_TRUE(m.defaultKeySpecs().isEmpty());
    // The probe assigns on the main thread only, after construction.
    EXPECT_TRUE(m.cliInstalled().isEmpty());
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_TRUE(m.writer().ourHosts().contains(QStringLiteral("relay.example.org")));
}

// With the service unreachable the start-up ends quietly with the built-in
// values.
TEST_F(StartupTest, UnreachableServiceChangesNothing)
{
    API::setSite(QStringLiteral("http://127.0.0.1:1"));
    AppModel &m = makeModel();
    EXPECT_EQ(m.adminBase(), SITE());
    EXPECT_TRUE(m.adminEndpoints().isEmpty());
    EXPECT_TRUE(m.defaultKeySpecs().isEmpty());
    EXPECT_FALSE(m.banner().has_value());
}

// Started while the service cannot be reached, then it comes back: the first
// key load (a refresh) brings the settings as the start-up would have, hosts
// and all; once they have arrived they are not asked for again.
TEST_F(StartupTest, SettingsArriveWithTheFirstRefreshAfterAnOfflineStart)
{
    const auto [access, refresh] = service.issueTokens();
    SessionStore::save(Session{access, refresh, service.account().email});
    service.seedKeys();
    const quint16 port = service.port();
    service.stop();

    AppModel &m = makeModel();
    awaitTask(m.loadKeys());
    EXPECT_FALSE(m.keysLoaded());
    EXPECT_TRUE(m.defaultKeySpecs().isEmpty());
    EXPECT_EQ(m.adminBase(), SITE());

    ASSERT_TRUE(service.start(port));
    awaitTask(m.loadKeys());
    EXPECT_TRUE(m.keysLoaded());
    // The two settings come in replies of their own, in either order.
    ASSERT_TRUE(
        waitUntil([&] { return !m.defaultKeySpecs().isEmpty() && !m.adminEndpoints().isEmpty(); }));
    EXPECT_EQ(m.adminBase(), normalizeBase(service.url()));
    ASSERT_FALSE(m.adminEndpoints().isEmpty());
    EXPECT_TRUE(m.writer().ourHosts().contains(*hostOf(m.adminEndpoints().last().url)));

    service.clearRequests();
    awaitTask(m.loadKeys());
    spin(100ms);
    EXPECT_TRUE(service.requestsTo(QStringLiteral("/api/v1/settings/public")).isEmpty());
    EXPECT_TRUE(service.requestsTo(QStringLiteral("/api/v1/settings/toolbox")).isEmpty());
}

// The public settings: the API address is taken normalised or not at all;
// endpoints are taken one by one.
TEST_F(StartupTest, PublicSettingsReplies)
{
    struct Case
    {
        const char *what;
        Reply reply;
        QString adminBase; // empty: SITE
        QList<Endpoint> endpoints;
    };
    const QString site = SITE();
    const Case cases[] = {
        {"a version path is cut",
         Reply::success(QJsonObject{
             {QStringLiteral("api_base_url"), QStringLiteral("https://api.example.net/v1/")}}),
         QStringLiteral("https://api.example.net"),
         {}},
        {"a non-address leaves the base but endpoints are taken",
         Reply::success(
             QJsonObject{{QStringLiteral("api_base_url"), QStringLiteral("not an address")},
                         {QStringLiteral("custom_endpoints"),
                          QJsonArray{endpoint(QStringLiteral("https://hk.example.net/v1"),
                                              QStringLiteral("香港"), QStringLiteral("近"))}}}),
         {},
         {{QStringLiteral("香港"), QStringLiteral("https://hk.example.net"),
           QStringLiteral("近")}}},
        {"nameless, empty-named, non-normalising and odd members",
         Reply::success(QJsonObject{
             {QStringLiteral("api_base_url"), 42},
             {QStringLiteral("custom_endpoints"),
              QJsonArray{endpoint(QStringLiteral("https://a.example.net")),
                         endpoint(QStringLiteral("https://b.example.net"), QString(), 7),
                         endpoint(QStringLiteral("b.example.net"), QStringLiteral("no scheme")),
                         endpoint(QStringLiteral("https://c.example.net?x=1"), QStringLiteral("q")),
                         endpoint(12, QStringLiteral("number"))}}}),
         {},
         {{QStringLiteral("https://a.example.net"), QStringLiteral("https://a.example.net"), {}},
          {QStringLiteral("https://b.example.net"), QStringLiteral("https://b.example.net"), {}}}},
        {"an endpoint list holding a non-object counts as none",
         Reply::success(
             QJsonObject{{QStringLiteral("custom_endpoints"),
                          QJsonArray{endpoint(QStringLiteral("https://a.example.net")), 3}}}),
         {},
         {}},
        {"not an object", Reply::success(QJsonArray{1, 2}), {}, {}},
        {"a service error", Reply::failure(500, 500, QStringLiteral("boom")), {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        service.clearScripts();
        service.script("GET", QStringLiteral("/api/v1/settings/public"), c.reply);
        AppModel &m = makeModel();
        EXPECT_EQ(m.adminBase(), c.adminBase.isEmpty() ? site : c.adminBase);
        EXPECT_EQ(m.adminEndpoints(), c.endpoints);
    }
}

// A later reply without endpoints empties the list it had.
TEST_F(StartupTest, MissingEndpointsEmptyTheList)
{
    service.publicSettings().insert(
        QStringLiteral("custom_endpoints"),
        QJsonArray{endpoint(QStringLiteral("https://a.example.net"), QStringLiteral("A"))});
    AppModel &m = makeModel();
    ASSERT_EQ(m.adminEndpoints().size(), 1);
    EXPECT_EQ(m.adminBase(), service.url());

    service.publicSettings().remove(QStringLiteral("custom_endpoints"));
    awaitTask(m.loadSiteEndpoints());
    EXPECT_TRUE(m.adminEndpoints().isEmpty());
    EXPECT_FALSE(m.writer().ourHosts().contains(QStringLiteral("a.example.net")));
}

// Default keys need a group number of at least 1; an unknown tool stays as
// no tool.
TEST_F(StartupTest, DefaultKeySpecs)
{
    service.toolboxSettings() = {
        {QStringLiteral("default_keys"),
         QJsonArray{spec(1, QStringLiteral("claudeCode")), spec(0, QStringLiteral("codex")),
                    spec(-3, QStringLiteral("codex")), spec(QStringLiteral("4")), spec(0.5),
                    spec(2.9, QStringLiteral("codex")), spec(5, QStringLiteral("cursor")),
                    spec(6, 1), spec(7)}}};
    AppModel &m = makeModel();
    const QList<AppModel::DefaultKeySpec> expected{{1, Tool::claudeCode},
                                                   {2, Tool::codex},
                                                   {5, std::nullopt},
                                                   {6, std::nullopt},
                                                   {7, std::nullopt}};
    EXPECT_EQ(m.defaultKeySpecs(), expected);

    // A reply of another shape keeps what was loaded.
    service.script("GET", QStringLiteral("/api/v1/settings/toolbox"),
                   Reply::success(QStringLiteral("x")));
    awaitTask(m.loadDefaultKeySpecs());
    EXPECT_EQ(m.defaultKeySpecs(), expected);
    // "default_keys" of another type is an empty list.
    service.clearScripts();
    service.toolboxSettings() = {{QStringLiteral("default_keys"), QStringLiteral("none")}};
    awaitTask(m.loadDefaultKeySpecs());
    EXPECT_TRUE(m.defaultKeySpecs().isEmpty());
}

// The writer's own hosts are exactly the site's, the API address's, the
// endpoints' and the custom addresses', whatever earlier applies added.
TEST_F(StartupTest, OwnHostsExactly)
{
    BaseStore::save({{QStringLiteral("codex"), QStringLiteral("https://Custom.Example.org/v1")},
                     {QStringLiteral("qwenCode"), QStringLiteral("no host at all")}});
    service.publicSettings() = {
        {QStringLiteral("api_base_url"), QStringLiteral("https://api.example.net")},
        {QStringLiteral("custom_endpoints"),
         QJsonArray{endpoint(QStringLiteral("https://hk.example.net"), QStringLiteral("HK")),
                    endpoint(QStringLiteral("https://us.example.net/v1"))}}};
    AppModel &m = makeModel(false);
    m.writer().ourHosts().insert(QStringLiteral("added-by-an-apply.example"));
    bool loaded = false;
    QObject::connect(&m, &AppModel::settingsLoaded, [&loaded] { loaded = true; });
    ASSERT_TRUE(waitUntil([&] { return loaded; }));

    const QSet<QString> expected{*hostOf(SITE()), QStringLiteral("api.example.net"),
                                 QStringLiteral("hk.example.net"), QStringLiteral("us.example.net"),
                                 QStringLiteral("custom.example.org")};
    EXPECT_EQ(m.writer().ourHosts(), expected);
}

// A tool written with an advertised endpoint counts as connected once the
// settings have arrived.
TEST_F(StartupTest, EndpointConnectsToolAfterLoad)
{
    Writer(home.path())
        .apply(Tool::geminiCli, QStringLiteral("qx-") + QString(40, u'g'), 7,
               {QStringLiteral("gemini-3-pro")}, QStringLiteral("https://hk.example.net"));
    service.publicSettings().insert(
        QStringLiteral("custom_endpoints"),
        QJsonArray{endpoint(QStringLiteral("https://hk.example.net"), QStringLiteral("HK"))});
    AppModel &m = makeModel(false);
    EXPECT_FALSE(m.statuses().value(Tool::geminiCli).connected);
    bool loaded = false;
    QObject::connect(&m, &AppModel::settingsLoaded, [&loaded] { loaded = true; });
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    EXPECT_TRUE(m.statuses().value(Tool::geminiCli).connected);
}

// The address a tool is written with: a custom one only when it normalises.
TEST_F(StartupTest, BaseForTool)
{
    BaseStore::save({{QStringLiteral("codex"), QStringLiteral("https://relay.example.org/v1/")},
                     {QStringLiteral("geminiCli"), QStringLiteral("relay.example.org")}});
    AppModel &m = makeModel();
    struct Case
    {
        Tool tool;
        QString base;
        bool custom;
    };
    const Case cases[] = {
        {Tool::codex, QStringLiteral("https://relay.example.org"), true},
        {Tool::geminiCli, service.url(), false},
        {Tool::claudeCode, service.url(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Tools::rawValue(c.tool).toStdString());
        EXPECT_EQ(m.base(c.tool), c.base);
        EXPECT_EQ(m.isCustomBase(c.tool), c.custom);
    }
    // The text that does not normalise stays stored.
    EXPECT_EQ(m.customBases().size(), 2);
}

// While an assistive tool reads the window, banners of either kind stay well
// past their usual time; once it stops, the usual time holds again.
TEST_F(StartupTest, BannersStayLongerWhileAnAssistiveToolReads)
{
    AppModel &m = makeModel(false);
    AppModel::Timings timings = m.timings();
    timings.okBanner = 200ms;
    timings.errorBanner = 200ms;
    timings.okBannerAssisted = 60s;
    timings.errorBannerAssisted = 60s;
    m.setTimings(timings);

    m.setAssistiveToolOn(true);
    for (const Banner::Kind kind : {Banner::Kind::ok, Banner::Kind::error}) {
        m.show(kind, QStringLiteral("已复制"));
        const QUuid id = m.banner()->id;
        spin(900ms);
        ASSERT_TRUE(m.banner().has_value());
        EXPECT_EQ(m.banner()->id, id);
    }
    m.setAssistiveToolOn(false);
    m.show(Banner::Kind::ok, QStringLiteral("已应用"));
    EXPECT_TRUE(waitUntil([&] { return !m.banner().has_value(); }, 5s));
}

// Banner A, then B a little later: A goes at once, B stays its own full
// time although A's timer fires meanwhile.
TEST_F(StartupTest, BannerTimersLeaveNewerBanners)
{
    AppModel &m = makeModel(false);
    // The 5 s and 9 s of the application, scaled, with room for a slow machine.
    AppModel::Timings timings = m.timings();
    timings.okBanner = 600ms;
    timings.errorBanner = 1500ms;
    m.setTimings(timings);

    // B comes three fifths of A's time after A.
    m.show(Banner::Kind::ok, QStringLiteral("A"));
    const QUuid a = m.banner()->id;
    spin(360ms);
    m.show(Banner::Kind::error, QStringLiteral("B"));
    const QUuid b = m.banner()->id;
    EXPECT_NE(a, b);
    spin(400ms); // A's timer has fired
    ASSERT_TRUE(m.banner().has_value());
    EXPECT_EQ(m.banner()->id, b);
    EXPECT_TRUE(waitUntil([&] { return !m.banner().has_value(); }, 3s));

    // The same text again is a new banner with its own time.
    m.show(Banner::Kind::info, QStringLiteral("C"));
    spin(400ms);
    m.show(Banner::Kind::info, QStringLiteral("C"));
    const QUuid second = m.banner()->id;
    spin(300ms); // the first C's timer has fired
    ASSERT_TRUE(m.banner().has_value());
    EXPECT_EQ(m.banner()->id, second);

    // After the user closed a banner, its timer leaves the next one alone.
    m.setBanner(std::nullopt);
    m.show(Banner::Kind::ok, QStringLiteral("D"));
    spin(400ms); // the second C's timer has fired
    ASSERT_TRUE(m.banner().has_value());
    EXPECT_EQ(m.banner()->text, QStringLiteral("D"));
}

// The probe finds the command tools in their install folders, never lists
// desktop tools, and a command tool not probed yet counts as installed.
TEST_F(StartupTest, CommandLineProbe)
{
    const QString claude = home.write(QStringLiteral(".local/bin/claude"), "#!/bin/sh\n");
    QFile::setPermissions(claude, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    AppModel &m = makeModel(false);
    EXPECT_TRUE(m.isInstalled(Tool::geminiCli));
    ASSERT_TRUE(waitUntil([&] { return !m.cliInstalled().isEmpty(); }));
    const QHash<Tool, bool> expected{{Tool::claudeCode, true},
                                     {Tool::geminiCli, false},
                                     {Tool::grokBuild, false},
                                     {Tool::qwenCode, false}};
    EXPECT_EQ(m.cliInstalled(), expected);
    EXPECT_TRUE(m.isInstalled(Tool::claudeCode));
    EXPECT_FALSE(m.isInstalled(Tool::geminiCli));
    // Desktop tools answer from the application folders.
    EXPECT_FALSE(m.isInstalled(Tool::codex));
}

// The user's environment as the model reads it: bash as the user's shell,
// whose .bashrc notes every start.
class ShellReadingTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        platform.setUserShell(QStringLiteral("/bin/bash"));
    }

    // How many times the user's start-up file has run.
    qsizetype reads() const
    {
        return TempHome::read(home.file(QStringLiteral("reads"))).count('\n');
    }

    void bashrc(const QByteArray &tail)
    {
        home.write(QStringLiteral(".bashrc"), "echo x >> \"$HOME/reads\"\n" + tail);
    }

    // Re-checks the tool and waits for its banner.
    std::optional<Banner> recheck(AppModel &m, Tool tool)
    {
        m.setBanner(std::nullopt);
        m.recheck(tool);
        waitUntil([&] { return m.banner().has_value(); }, 30s);
        return m.banner();
    }
};

// Read once at start, again on a re-check of a command tool, and on the
// first activation after a terminal script was started; never on other
// activations, refreshes or re-checks of a desktop tool.
TEST_F(ShellReadingTest, ReadOnlyWhenAskedFor)
{
    bashrc({});
    AppModel &m = makeModel();
    ASSERT_TRUE(AppModelTestAccess::settleReading(m));
    EXPECT_EQ(reads(), 1);
    EXPECT_EQ(m.shellReading().outcome, ShellReading::Outcome::read);
    for (int i = 0; i < 3; ++i) {
        m.activated();
        m.refreshLocal();
    }
    ASSERT_TRUE(AppModelTestAccess::settleReading(m));
    EXPECT_EQ(reads(), 1);

    ASSERT_TRUE(recheck(m, Tool::qwenCode).has_value());
    EXPECT_EQ(reads(), 2);
    ASSERT_TRUE(recheck(m, Tool::codex).has_value());
    EXPECT_EQ(reads(), 2);

    m.install(Tool::geminiCli);
    ASSERT_EQ(platform.scripts().size(), 1);
    EXPECT_EQ(reads(), 2);
    m.activated();
    ASSERT_TRUE(AppModelTestAccess::settleReading(m));
    EXPECT_EQ(reads(), 3);
    m.activated();
    ASSERT_TRUE(AppModelTestAccess::settleReading(m));
    EXPECT_EQ(reads(), 3);
    EXPECT_EQ(AppModelTestAccess::readings(m), 3);
}

// A terminal script gets the environment the reading found: what the
// start-up files set now, the overriding variables among them, and none that
// this process inherited from the session.
TEST_F(ShellReadingTest, TerminalGetsTheEnvironmentRead)
{
    qputenv("ANTHROPIC_BASE_URL", "https://stale.example");
    const auto unset = qScopeGuard([] { qunsetenv("ANTHROPIC_BASE_URL"); });
    bashrc("export FROM_BASHRC=yes\nexport ANTHROPIC_MODEL=from-startup-files\n");
    AppModel &m = makeModel();
    ASSERT_TRUE(AppModelTestAccess::settleReading(m));
    m.install(Tool::geminiCli);
    ASSERT_TRUE(waitUntil([&] { return !platform.environments().isEmpty(); }));
    const QProcessEnvironment given = platform.environments().first();
    EXPECT_EQ(given.value(QStringLiteral("FROM_BASHRC")), QStringLiteral("yes"));
    EXPECT_EQ(given.value(QStringLiteral("ANTHROPIC_MODEL")), QStringLiteral("from-startup-files"));
    EXPECT_FALSE(given.contains(QStringLiteral("ANTHROPIC_BASE_URL")));
}

// A re-check answers from a reading started after the click: a start-up file
// changed by an installer (a new folder on PATH holding the tool) counts,
// although the reading takes longer than the re-check's wait.
TEST_F(ShellReadingTest, RecheckAnswersAfterItsReading)
{
    bashrc({});
    AppModel &m = makeModel();
    ASSERT_TRUE(AppModelTestAccess::settleReading(m));
    EXPECT_FALSE(m.isInstalled(Tool::qwenCode));

    const QString qwen = home.write(QStringLiteral("tools/bin/qwen"), "#!/bin/sh\n");
    QFile::setPermissions(qwen, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    bashrc("sleep 1\nexport PATH=\"$HOME/tools/bin:$PATH\"\n");
    m.refreshLocal();
    EXPECT_FALSE(m.isInstalled(Tool::qwenCode));
    m.recheck(Tool::qwenCode);
    spin(500ms);
    EXPECT_FALSE(m.banner().has_value());
    ASSERT_TRUE(waitUntil([&] { return m.banner().has_value(); }, 30s));
    EXPECT_EQ(m.banner()->text, QStringLiteral("已检测到 Qwen Code。"));
    EXPECT_TRUE(m.terminalEnvironment()
                    .value(QStringLiteral("PATH"))
                    .startsWith(home.file(QStringLiteral("tools/bin:"))));
}

// A start-up file slower than the limit: the reading is reported as out of
// time with its limit, the tools are looked up in the install folders and
// the session's search path, and terminal scripts get the session's
// environment.
TEST_F(ShellReadingTest, ReadingOutOfTime)
{
    bashrc("export FROM_BASHRC=1\n");
    AppModel &m = makeModel();
    ASSERT_TRUE(AppModelTestAccess::settleReading(m));
    EXPECT_TRUE(m.terminalEnvironment().contains(QStringLiteral("FROM_BASHRC")));

    bashrc("export FROM_BASHRC=1\nsleep 30\n");
    AppModel::Timings timings = m.timings();
    timings.shellReadLimit = 300ms;
    m.setTimings(timings);
    const QString claude = home.write(QStringLiteral(".local/bin/claude"), "#!/bin/sh\n");
    QFile::setPermissions(claude, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const auto banner = recheck(m, Tool::geminiCli);
    ASSERT_TRUE(banner.has_value());
    EXPECT_EQ(banner->kind, Banner::Kind::error);
    EXPECT_EQ(m.shellReading().outcome, ShellReading::Outcome::timedOut);
    EXPECT_EQ(m.shellReading().limit, 300ms);
    EXPECT_EQ(m.terminalEnvironment(), ShellReading::sessionEnvironment());
    EXPECT_TRUE(m.isInstalled(Tool::claudeCode));
    EXPECT_FALSE(m.isInstalled(Tool::geminiCli));
}

// While a slow start-up file runs, the event loop keeps turning (the window
// paints and takes clicks), activations meanwhile start nothing, and a model
// that goes while its reading runs returns at once and ends the shell.
TEST_F(ShellReadingTest, NeverBlocksTheWindow)
{
    bashrc("sleep 3\n");
    QElapsedTimer reading;
    reading.start();
    AppModel &m = makeModel(false);
    qint64 longest = 0;
    QElapsedTimer gap;
    gap.start();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.restart());
        m.activated();
    });
    tick.start(10);
    ASSERT_TRUE(
        waitUntil([&] { return m.shellReading().outcome != ShellReading::Outcome::notRead; }, 30s));
    tick.stop();
    EXPECT_GE(reading.elapsed(), 2900);
    // The shell takes 3 s; a window waiting on it would stall that long.
    EXPECT_LT(longest, 1000);
    EXPECT_EQ(reads(), 1);

    bashrc("sleep 300 & echo $! > \"$HOME/child\"; wait\n");
    m.recheck(Tool::qwenCode);
    const QString childFile = home.file(QStringLiteral("child"));
    ASSERT_TRUE(waitUntil([&] { return !TempHome::read(childFile).trimmed().isEmpty(); }, 20s));
    const QByteArray child = TempHome::read(childFile).trimmed();
    QElapsedTimer going;
    going.start();
    dropModel();
    EXPECT_LT(going.elapsed(), 5000);
    EXPECT_TRUE(waitUntil(
        [&] {
            const QByteArray fields = TempHome::read(
                QStringLiteral("/proc/") + QString::fromUtf8(child) + QStringLiteral("/stat"));
            return fields.isEmpty() || fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
        },
        10s));
}

} // namespace

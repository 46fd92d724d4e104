#include <vector>

#include <signal.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include "engine/catalogue/Settings.h"
#include "engine/platform/AppControl.h"
#include "tests/account/model/StandInModelTest.h"

namespace {

using Reply = StandInService::Reply;
using namespace std::chrono_literals;

const QString defaultsPath = QStringLiteral("/api/v1/keys/defaults");
const QString keysPath = QStringLiteral("/api/v1/keys");
const QString closing =
    QStringLiteral(" 还没装的软件，左侧点进去下载或一键安装，装好打开就能直接用。");
const QString newAccountSummary =
    QStringLiteral("已为你创建 8 个默认密钥。已为你自动配好 8 个软件：Claude Code、Claude 桌面版、"
                   "Codex、Gemini CLI、Grok Build、DeepSeek Harness、Qwen Code、MiniMax Code。") +
    closing;

QJsonObject specs(std::initializer_list<std::pair<int, const char *>> list)
{
    QJsonArray array;
    for (const auto &[groupID, tool] : list)
        array.append(QJsonObject{{QStringLiteral("group_id"), groupID},
                                 {QStringLiteral("tool"), QString::fromUtf8(tool)}});
    return {{QStringLiteral("default_keys"), array}};
}

class AppModelSetupTest : public StandInModelTest
{
protected:
    void SetUp() override
    {
        StandInModelTest::SetUp();
        logInNew();
    }

    // Logged in, with the key load the window does first behind it: it
    // found no keys.
    void logInNew()
    {
        logIn();
        model->setKeysLoaded(true);
    }

    // Which tools the setup left connected.
    QList<Tool> connectedTools() const
    {
        QList<Tool> tools;
        for (Tool tool : Tools::allCases) {
            if (model->statuses().value(tool).connected)
                tools.append(tool);
        }
        return tools;
    }

    // A fresh model that loads the service's toolbox settings as they are now.
    void reloadSpecs()
    {
        makeModel();
        logInNew();
    }
};

// An account that already has keys: nothing is asked, written or shown.
TEST_F(AppModelSetupTest, AccountWithKeysIsLeftAlone)
{
    service.seedKeys();
    awaitTask(model->loadKeys());
    service.clearRequests();
    awaitTask(model->autoSetupIfNeeded());
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_FALSE(model->banner());
    EXPECT_TRUE(connectedTools().isEmpty());
    EXPECT_FALSE(model->autoSetupRunning());
}

// A new account: the default keys are created, loaded and written into every
// tool they are meant for; one banner says so.
TEST_F(AppModelSetupTest, NewAccountIsSetUp)
{
    awaitTask(model->autoSetupIfNeeded());
    EXPECT_EQ(service.requestsTo(defaultsPath).size(), 1);
    EXPECT_EQ(service.requestsTo(defaultsPath).first().json(), QJsonObject());
    EXPECT_EQ(model->keys().size(), 8);
    EXPECT_EQ(connectedTools().size(), 8);
    EXPECT_EQ(model->banner()->kind, Banner::Kind::ok);
    EXPECT_EQ(bannerText(), newAccountSummary);
    // Two tools of one group share its first key; the record names it.
    const APIKey claude = model->keys().first();
    EXPECT_EQ(model->statuses().value(Tool::claudeCode).key, claude.key);
    EXPECT_EQ(model->statuses().value(Tool::claudeDesktop).keyID, claude.id);
    EXPECT_EQ(model->statuses().value(Tool::codex).configuredBase, model->adminBase());
    EXPECT_FALSE(model->autoSetupRunning());
}

// The service made the default keys but its reply was lost: the keys it
// holds now are the ones it made, and the setup goes on with them.
TEST_F(AppModelSetupTest, DefaultKeysWhoseReplyIsLost)
{
    service.dropReplies("POST", defaultsPath);
    awaitTask(model->autoSetupIfNeeded());
    EXPECT_EQ(service.requestsTo(defaultsPath).size(), 1);
    EXPECT_EQ(service.keys().size(), 8);
    EXPECT_EQ(connectedTools().size(), 8);
    EXPECT_EQ(bannerText(), newAccountSummary);
}

// Keys that could not be read are not none: no default keys are asked for.
TEST_F(AppModelSetupTest, UnreadKeysAreNotNone)
{
    service.seedKeys();
    makeModel();
    logIn();
    service.script("GET", keysPath, Reply::reset());
    awaitTask(model->loadKeys());
    ASSERT_FALSE(model->keysLoaded());
    service.clearRequests();
    awaitTask(model->autoSetupIfNeeded());
    EXPECT_TRUE(service.requestsTo(defaultsPath).isEmpty());
    EXPECT_TRUE(connectedTools().isEmpty());
    EXPECT_FALSE(model->autoSetupRunning());
}

struct DefaultsReplyCase
{
    const char *name;
    Reply reply;
};

// Whatever else the service answers to the default-keys request counts as
// nothing created: the keys are loaded, nothing is written or shown.
TEST_F(AppModelSetupTest, NothingCreated)
{
    const std::vector<DefaultsReplyCase> cases{
        {"no created", Reply::success(QJsonObject())},
        {"created 0", Reply::success(QJsonObject{{QStringLiteral("created"), 0}})},
        {"created negative", Reply::success(QJsonObject{{QStringLiteral("created"), -2}})},
        {"created a text",
         Reply::success(QJsonObject{{QStringLiteral("created"), QStringLiteral("3")}})},
        {"created true", Reply::success(QJsonObject{{QStringLiteral("created"), true}})},
        {"data an array", Reply::success(QJsonArray{3})},
        {"data null", Reply::success(QJsonValue::Null)},
        {"service error", Reply::failure(500, 500, QStringLiteral("boom"))},
        {"rate limited", Reply::tooManyRequests()},
        {"not JSON", Reply::raw(502, "bad gateway")},
    };
    for (const DefaultsReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRequests();
        service.script("POST", defaultsPath, c.reply, 1);
        awaitTask(model->autoSetupIfNeeded());
        EXPECT_EQ(service.requestsTo(defaultsPath).size(), 1);
        EXPECT_EQ(service.requestsTo(keysPath).size(), 1);
        EXPECT_FALSE(model->banner());
        EXPECT_TRUE(connectedTools().isEmpty());
        EXPECT_FALSE(model->autoSetupRunning());
        EXPECT_FALSE(model->loadingKeys());
    }
}

// A connected tool is passed over silently, a tool on another service and a
// tool whose write fails are named as left alone.
TEST_F(AppModelSetupTest, ToolsAlreadyConfigured)
{
    const QString otherKey = keyPrefix() + QStringLiteral("someone-elses-key-000");
    model->writer().apply(Tool::codex, otherKey, std::nullopt, {}, model->adminBase());
    // Another service's address, written by a writer whose own hosts are not the model's.
    Writer(home.path())
        .apply(Tool::geminiCli, otherKey, std::nullopt, {},
               QStringLiteral("https://other.example"));
    // Claude Code's settings file cannot be written: a folder holds its place.
    ASSERT_TRUE(QDir().mkpath(model->writer().ccSettings()));

    awaitTask(model->autoSetupIfNeeded());
    EXPECT_EQ(bannerText(),
              QStringLiteral("已为你创建 8 个默认密钥。已为你自动配好 5 个软件：Claude 桌面版、"
                             "Grok Build、DeepSeek Harness、Qwen Code、MiniMax Code。 "
                             "Claude Code、Gemini CLI 原来接的是别的服务，没有改动，"
                             "需要的话进去点「应用」。") +
                  closing);
    EXPECT_EQ(model->statuses().value(Tool::codex).key, otherKey);
    EXPECT_EQ(model->statuses().value(Tool::geminiCli).otherHost, QStringLiteral("other.example"));
    EXPECT_FALSE(model->statuses().value(Tool::claudeCode).connected);
}

// A tool file the apply cannot read (a comment in Gemini's JSON settings) is
// left byte for byte as it is and its tool named as left alone; every other
// tool is set up.
TEST_F(AppModelSetupTest, UnreadableToolFileIsLeftAlone)
{
    const QByteArray settings = "{\n  // mine\n  \"theme\": \"Dracula\"\n}\n";
    const QString path = home.write(QStringLiteral(".gemini/settings.json"), settings);

    awaitTask(model->autoSetupIfNeeded());
    EXPECT_EQ(bannerText(),
              QStringLiteral("已为你创建 8 个默认密钥。已为你自动配好 7 个软件：Claude Code、"
                             "Claude 桌面版、Codex、Grok Build、DeepSeek Harness、Qwen Code、"
                             "MiniMax Code。 Gemini CLI 原来接的是别的服务，没有改动，"
                             "需要的话进去点「应用」。") +
                  closing);
    EXPECT_EQ(TempHome::read(path), settings);
    EXPECT_FALSE(TempHome::exists(model->writer().geminiEnv()));
    EXPECT_FALSE(model->writer().hasBackup(Tool::geminiCli));
}

// A key of the group that is not active is passed over for a later active
// one; a group with no active key is skipped without a word; specs without
// a tool are skipped.
TEST_F(AppModelSetupTest, OnlyActiveKeysAreWritten)
{
    service.toolboxSettings() = specs({{3, "geminiCli"}, {2, "codex"}, {2, "noSuchTool"}});
    reloadSpecs();
    ASSERT_EQ(model->defaultKeySpecs().size(), 3);
    service.addKey(QStringLiteral("gemini"), 3);
    service.keys().last().insert(QStringLiteral("status"), QStringLiteral("expired"));
    service.addKey(QStringLiteral("off"), 2);
    service.keys().last().insert(QStringLiteral("status"), QStringLiteral("inactive"));
    const QString active =
        service.addKey(QStringLiteral("on"), 2)[QStringLiteral("key")].toString();
    service.script("POST", defaultsPath,
                   Reply::success(QJsonObject{{QStringLiteral("created"), 3}}), 1);

    awaitTask(model->autoSetupIfNeeded());
    EXPECT_EQ(bannerText(),
              QStringLiteral("已为你创建 3 个默认密钥。已为你自动配好 1 个软件：Codex。") +
                  closing);
    EXPECT_EQ(model->statuses().value(Tool::codex).key, active);
    EXPECT_EQ(connectedTools(), QList<Tool>{Tool::codex});
}

// Nothing to write still ends in the summary, with its closing sentence.
TEST_F(AppModelSetupTest, NothingToConfigure)
{
    service.toolboxSettings() = specs({{2, "codex"}});
    reloadSpecs();
    model->writer().apply(Tool::codex, keyPrefix() + QStringLiteral("someone-elses-key-000"),
                          std::nullopt, {}, model->adminBase());
    awaitTask(model->autoSetupIfNeeded());
    EXPECT_EQ(bannerText(),
              QStringLiteral("已为你创建 1 个默认密钥。没有需要配置的软件。") + closing);
}

// Forced, an account with keys is set up too, and a tool on another service
// is rewritten; nothing is created.
TEST_F(AppModelSetupTest, ForcedRunRewrites)
{
    service.seedKeys();
    awaitTask(model->loadKeys());
    Writer(home.path())
        .apply(Tool::codex, keyPrefix() + QStringLiteral("someone-elses-key-000"), std::nullopt, {},
               QStringLiteral("https://other.example"));
    model->refreshLocal();
    ASSERT_TRUE(model->statuses().value(Tool::codex).otherHost);
    service.clearRequests();
    awaitTask(model->autoSetupIfNeeded(true));
    EXPECT_TRUE(service.requestsTo(defaultsPath).isEmpty());
    EXPECT_EQ(bannerText(), QStringLiteral("已为你自动配好 4 个软件：Claude Code、Claude 桌面版、"
                                           "Codex、DeepSeek Harness。") +
                                closing);
    EXPECT_TRUE(model->statuses().value(Tool::codex).connected);
}

// A running desktop tool is quit before its write and left closed; one that
// will not quit is written all the same.
TEST_F(AppModelSetupTest, RunningApplications)
{
    service.toolboxSettings() = specs({{2, "codex"}, {1, "claudeDesktop"}});
    reloadSpecs();
    const QString codexID = QStringLiteral("com.openai.codex");
    const QString claudeID = *Tools::bundleID(Tool::claudeDesktop);
    ASSERT_TRUE(startApplication(QStringLiteral("Codex"), codexID));
    ASSERT_TRUE(startApplication(QStringLiteral("Claude"), claudeID, "trap '' TERM\n"));

    awaitTask(model->autoSetupIfNeeded());
    EXPECT_EQ(bannerText(),
              QStringLiteral("已为你创建 2 个默认密钥。已为你自动配好 2 个软件：Codex、"
                             "Claude 桌面版。") +
                  closing);
    EXPECT_EQ(connectedTools(), (QList<Tool>{Tool::claudeDesktop, Tool::codex}));
    spin(std::chrono::milliseconds(300));
    EXPECT_TRUE(AppControl::running(codexID).isEmpty());
    EXPECT_EQ(AppControl::running(claudeID).size(), 1);
}

// A second call while a run is under way returns at once.
TEST_F(AppModelSetupTest, OneRunAtATime)
{
    service.script("POST", defaultsPath,
                   Reply::success(QJsonObject{{QStringLiteral("created"), 0}}).after(300ms), 1);
    QCoro::Task<> first = model->autoSetupIfNeeded();
    EXPECT_TRUE(model->autoSetupRunning());
    QCoro::Task<> second = model->autoSetupIfNeeded();
    EXPECT_TRUE(second.isReady());
    awaitTask(std::move(first));
    EXPECT_FALSE(model->autoSetupRunning());
    EXPECT_EQ(service.requestsTo(defaultsPath).size(), 1);
}

struct NoSpecsCase
{
    const char *name;
    Reply reply;
};

// Without a session nothing happens; without default key specs, even after
// asking for them again, the run ends quietly.
TEST_F(AppModelSetupTest, NoSessionOrNoSpecs)
{
    model->setSession(std::nullopt);
    awaitTask(model->autoSetupIfNeeded());
    EXPECT_TRUE(service.requests().isEmpty());

    const std::vector<NoSpecsCase> cases{
        {"settings request fails", Reply::failure(500, 500, QStringLiteral("boom"))},
        {"no default keys", Reply::success(QJsonObject())},
        {"default keys not a list",
         Reply::success(QJsonObject{{QStringLiteral("default_keys"), 5}})},
        {"only unusable entries",
         Reply::success(QJsonDocument::fromJson(
                            R"({"default_keys":[{"group_id":0,"tool":"codex"},
                                          {"group_id":"2","tool":"codex"},3]})")
                            .object())},
    };
    for (const NoSpecsCase &c : cases) {
        SCOPED_TRACE(c.name);
        service.clearScripts();
        service.script("GET", QStringLiteral("/api/v1/settings/toolbox"), c.reply);
        reloadSpecs();
        ASSERT_TRUE(model->defaultKeySpecs().isEmpty());
        awaitTask(model->autoSetupIfNeeded());
        EXPECT_GE(service.requestsTo(QStringLiteral("/api/v1/settings/toolbox")).size(), 1);
        EXPECT_TRUE(service.requestsTo(defaultsPath).isEmpty());
        EXPECT_FALSE(model->banner());
        EXPECT_FALSE(model->autoSetupRunning());
    }
}

} // namespace

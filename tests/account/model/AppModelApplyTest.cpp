/*
 * Tests AppModel's apply and restore flows against the test service and the temporary home of
 * ModelTest. Each test builds a model, scripts the service's reply to the models path where
 * needed, and runs apply or restore to its end with awaitTask. It then checks the banner, the
 * configuration the writer reads back, the tool statuses and the busy markers. The apply helper
 * records bannerChanged and busyChanged into m_events, so a test can assert their order. Some
 * tests start a real application process and shorten the model's timings so that quitting and
 * reopening stay quick.
 */
#include "account/model/AppModel.h"

#include <atomic>
#include <chrono>
#include <memory>

#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

#include "engine/platform/AppControl.h"
#include "engine/writer/ToolStatus.h"
#include "tests/account/model/ModelFixture.h"
#include "tests/support/Await.h"

namespace {

using namespace std::chrono_literals;
using Reply = StandInService::Reply;

// The key check asks this path for the key's models. Scripting a reply here replaces the service's
// own answer, which lists the models of the key's group.
const QString modelsPath = QStringLiteral("/v1/models");
// Appended to the success banner when the key check got no usable answer, such as a 500, a 429 or
// a timeout. The configuration is still written in those cases.
const QString networkNote = QStringLiteral("（暂时没能连上 qorvex 验证密钥，配置已照常写入）");

// The group of the stand-in service whose models fit the tool.
int groupOf(Tool tool)
{
    // Group numbers match the groups the test service sorts its models into, so a key from
    // groupOf(tool) has models that fit the tool. Both Claude tools share group 1.
    switch (tool) {
    case Tool::claudeCode:
    case Tool::claudeDesktop:
        return 1;
    case Tool::codex:
        return 2;
    case Tool::geminiCli:
        return 3;
    case Tool::grokBuild:
        return 4;
    case Tool::deepseekHarness:
        return 5;
    case Tool::qwenCode:
        return 6;
    case Tool::minimaxCode:
        return 7;
    }
    // Reached only for a value outside the listed enumerators, since the switch covers each one.
    return 0;
}

// Applies, with the model fixture's applications for the desktop tools.
class ApplyTest : public ModelTest
{
protected:
    void TearDown() override
    {
        // KeyCheck lowers the API timeout to 300ms. API::setTimeout is static, so later tests
        // would inherit the short timeout unless it is reset here.
        API::setTimeout(API::defaultTimeout);
        ModelTest::TearDown();
    }

    // A key of the service in the tool's group, as the key list gives it.
    APIKey keyFor(Tool tool, const QString &name = QStringLiteral("我的密钥"))
    {
        // addKey registers the key in the service's key list and returns its JSON. The test then
        // builds the APIKey from that JSON, the same way the key list would.
        return *APIKey::fromJson(service.addKey(name, groupOf(tool)));
    }

    // Runs the apply to its end; notes the order of banner and busy changes.
    void apply(Tool tool, const APIKey &key, const QString &prefix = {})
    {
        // Cleared so that each call's events stand alone, even when a test applies more than once.
        m_events.clear();
        const auto banner = QObject::connect(&model(), &AppModel::bannerChanged,
                                             [this] { m_events << QStringLiteral("banner"); });
        const auto busy = QObject::connect(&model(), &AppModel::busyChanged, [this] {
            // With one apply running, the set holds at most one marker, so the first element is
            // the marker itself. For key 42 applied to claudeCode this logs "busy:claudeCode:42",
            // and "idle" once the set empties.
            m_events << (model().busy().isEmpty()
                             ? QStringLiteral("idle")
                             : QStringLiteral("busy:") + *model().busy().cbegin());
        });
        // awaitTask keeps the event loop running until the task finishes, so every banner and busy
        // signal has fired before the connections go.
        awaitTask(model().apply(tool, key, prefix));
        // Disconnected so that signals from later applies or restores in the same test do not add
        // to m_events.
        QObject::disconnect(banner);
        QObject::disconnect(busy);
    }

    bool written(Tool tool, const APIKey &key)
    {
        // The apply counts as written when the writer reads this key back from the tool's
        // configuration.
        return model().writer().status(tool).key == key.key;
    }

    QStringList m_events;
};

// The key check: refused keys and keys of the wrong group stop before
// anything is written; every other answer goes on, with the network note
// unless the service answered 200.
TEST_F(ApplyTest, KeyCheck)
{
    // The shared ending of both refusal banners. The HTTP status goes in front of it.
    const QString refusedTail =
        QStringLiteral("）：请检查密钥是否完整、是否已停用、账户余额是否充足。");
    struct Case
    {
        const char *what;
        std::optional<Reply> probe; // nothing: the service's own answer
        bool inactive;
        Tool keyGroup;
        Banner::Kind kind;
        QString text;
    };
    const QString lead = QStringLiteral("已把「我的密钥」应用到 Claude Code。 新开一个终端窗口运行 "
                                        "claude 即可。");
    // Every case applies to Tool::claudeCode. keyGroup only picks which group the key comes from.
    const Case cases[] = {
        {"fitting models", std::nullopt, false, Tool::claudeCode, Banner::Kind::ok, lead},
        {"a key that is not active", std::nullopt, true, Tool::claudeCode, Banner::Kind::error,
         QStringLiteral("密钥不可用（HTTP 403") + refusedTail},
        {"an unknown key", Reply::json(401, QJsonObject()), false, Tool::claudeCode,
         Banner::Kind::error, QStringLiteral("密钥不可用（HTTP 401") + refusedTail},
        {"a key of another group", std::nullopt, false, Tool::codex, Banner::Kind::error,
         QStringLiteral("这个密钥的分组里没有 Claude Code 能用的模型，请换一个「Claude "
                        "系列分组」的密钥。")},
        {"an upper-case fitting id",
         Reply::json(
             200,
             QJsonObject{
                 {QStringLiteral("data"),
                  QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("gpt-5")}},
                             QJsonObject{{QStringLiteral("id"), QStringLiteral("CLAUDE-X")}}}}}),
         false, Tool::codex, Banner::Kind::ok, lead},
        {"an empty model list",
         Reply::json(200, QJsonObject{{QStringLiteral("data"), QJsonArray()}}), false, Tool::codex,
         Banner::Kind::ok, lead},
        {"a service error", Reply::raw(500, "oops"), false, Tool::claudeCode, Banner::Kind::ok,
         lead + networkNote},
        {"another refusal", Reply::json(429, QJsonObject()), false, Tool::claudeCode,
         Banner::Kind::ok, lead + networkNote},
        {"no answer in time", Reply::raw(200, "{}").after(2s), false, Tool::claudeCode,
         Banner::Kind::ok, lead + networkNote},
    };
    // 300ms is far shorter than the 2s delay of the last case. That reply therefore arrives too
    // late and counts as no answer.
    API::setTimeout(300ms);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Scripts persist on the service, so they are cleared each round. Otherwise one case's
        // reply would answer the next case's check.
        service.clearScripts();
        if (c.probe)
            service.script("GET", modelsPath, *c.probe);
        // A fresh model per case keeps the previous case's banner and busy set from leaking in.
        AppModel &m = makeModel();
        APIKey key = keyFor(c.keyGroup);
        if (c.inactive)
            service.keys().last()[QStringLiteral("status")] = QStringLiteral("inactive");
        // A codex-group key applied to claudeCode fails the group check when the service lists
        // that group's models. The same key passes when the scripted list holds "CLAUDE-X", since
        // the match ignores case. It also passes when the scripted list is empty.
        apply(Tool::claudeCode, key);
        ASSERT_TRUE(m.banner().has_value());
        EXPECT_EQ(m.banner()->kind, c.kind);
        EXPECT_EQ(m.banner()->text, c.text);
        // Only an ok banner leaves the key in the configuration; every error stops before the
        // write.
        EXPECT_EQ(written(Tool::claudeCode, key), c.kind == Banner::Kind::ok);
        EXPECT_TRUE(m.busy().isEmpty());
        // The marker goes in first and out last, after the one banner.
        EXPECT_EQ(m_events,
                  (QStringList{QStringLiteral("busy:claudeCode:") + QString::number(key.id),
                               QStringLiteral("banner"), QStringLiteral("idle")}));
    }
}

// A key of each tool's group applies to that tool against the service; the
// hint follows the tool's kind, and the tool counts as connected.
TEST_F(ApplyTest, EveryToolWithItsGroup)
{
    // One model serves every tool. Each apply replaces the banner, so each round checks its own
    // tool's text.
    AppModel &m = makeModel();
    for (const Tool tool : Tools::allCases) {
        SCOPED_TRACE(Tools::rawValue(tool).toStdString());
        const APIKey key = keyFor(tool, QStringLiteral("K"));
        apply(tool, key);
        const QString title = Tools::title(tool);
        QString hint;
        // The hint depends on the kind of tool. The desktop tools are told to open the
        // application, claudeCode has its own fixed line, and every other tool is told to run its
        // command-line name in a new terminal.
        switch (tool) {
        case Tool::claudeDesktop:
        case Tool::codex:
        case Tool::deepseekHarness:
        case Tool::minimaxCode:
            hint = QStringLiteral(" 打开 ") + title + QStringLiteral(" 即可使用。");
            break;
        case Tool::claudeCode:
            hint = QStringLiteral(" 新开一个终端窗口运行 claude 即可。");
            break;
        default:
            // cliName returns an optional. It is dereferenced only in this branch, which holds the
            // command-line tools.
            hint = QStringLiteral(" 新开一个终端窗口运行 ") + *Tools::cliName(tool) +
                   QStringLiteral(" 即可。");
        }
        ASSERT_TRUE(m.banner().has_value());
        EXPECT_EQ(m.banner()->text, QStringLiteral("已把「K」应用到 ") + title + u'。' + hint);
        // After a successful apply, the status reads back as connected, with the id of the key
        // just applied.
        EXPECT_TRUE(m.statuses().value(tool).connected);
        EXPECT_EQ(m.statuses().value(tool).keyID, key.id);
    }
}

// Shell lines that override Claude Code turn its hint into a warning, and so
// do the variables the window's environment brought from the session.
TEST_F(ApplyTest, ClaudeCodeWarnsOfShellOverrides)
{
    // The warning replaces the usual terminal hint, so the banner has no "run claude" part.
    const QString warning =
        QStringLiteral("已把「K」应用到 Claude Code。 注意：下方有终端环境变量会覆盖这份配置。");
    {
        SCOPED_TRACE("start-up line");
        // A start-up file that sets the base address is found by the model as one environment hit.
        home.write(QStringLiteral(".zshrc"),
                   "export ANTHROPIC_BASE_URL=https://elsewhere.example\n");
        AppModel &m = makeModel();
        apply(Tool::claudeCode, keyFor(Tool::claudeCode, QStringLiteral("K")));
        EXPECT_EQ(m.banner()->text, warning);
        EXPECT_EQ(m.envHits().size(), 1);
    }
    {
        SCOPED_TRACE("session variable");
        // The start-up file is removed, so the second case's warning comes only from the session
        // hits.
        QFile::remove(home.file(QStringLiteral(".zshrc")));
        AppModel &m = makeModel();
        // Session hits are kept apart from envHits, which stays empty here. They still turn the
        // hint into the warning.
        m.setSessionEnvHits(
            {{QStringLiteral("ANTHROPIC_API_KEY"), QStringLiteral("ANTHROPIC_API_KEY=qx-ab…")}});
        apply(Tool::claudeCode, keyFor(Tool::claudeCode, QStringLiteral("K")));
        EXPECT_EQ(m.banner()->text, warning);
        EXPECT_TRUE(m.envHits().isEmpty());
    }
}

// A pasted key is written without a key id and marked by its negative id;
// with a prefix the lead names no key.
TEST_F(ApplyTest, PastedKeyAndPrefix)
{
    AppModel &m = makeModel();
    APIKey pasted = keyFor(Tool::geminiCli);
    // A negative id marks a key that did not come from the account list.
    pasted.id = -1;
    pasted.name = QStringLiteral("粘贴的密钥");
    // With a prefix the banner starts with it and reads "written to Gemini CLI" instead of naming
    // the key.
    apply(Tool::geminiCli, pasted, QStringLiteral("地址已保存。"));
    // The busy marker still carries the id as given, so a pasted key shows as "geminiCli:-1".
    EXPECT_EQ(m_events.first(), QStringLiteral("busy:geminiCli:-1"));
    EXPECT_EQ(m.banner()->text,
              QStringLiteral("地址已保存。已写入 Gemini CLI。 新开一个终端窗口运行 gemini 即可。"));
    EXPECT_TRUE(written(Tool::geminiCli, pasted));
    const ApplyRecords records = m.writer().loadRecords();
    ASSERT_TRUE(records.contains(QStringLiteral("geminiCli")));
    // The apply record and the status both leave out the key id for a pasted key, instead of
    // storing -1.
    EXPECT_FALSE(records.value(QStringLiteral("geminiCli")).keyID.has_value());
    EXPECT_FALSE(m.statuses().value(Tool::geminiCli).keyID.has_value());
    // busyKey joins the tool's raw value and the key id with a colon, for example "codex:-1".
    EXPECT_EQ(AppModel::busyKey(Tool::codex, pasted), QStringLiteral("codex:-1"));
}

// The same key applied to two tools at once holds two markers.
TEST_F(ApplyTest, ConcurrentAppliesHoldTheirOwnMarkers)
{
    AppModel &m = makeModel();
    // A slow 500 keeps both key checks pending for 150ms, so the two applies overlap.
    service.script("GET", modelsPath, Reply::raw(500, "slow").after(150ms));
    const APIKey key = keyFor(Tool::claudeCode);
    QSet<QString> widest;
    // Records the largest busy set seen, because the set shrinks again as each apply ends.
    QObject::connect(&m, &AppModel::busyChanged, [&] {
        if (m.busy().size() > widest.size())
            widest = m.busy();
    });
    // Both tasks start before either is awaited; awaiting the first before starting the second
    // would never overlap them.
    auto first = m.apply(Tool::claudeCode, key);
    auto second = m.apply(Tool::claudeDesktop, key);
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    EXPECT_EQ(widest, (QSet<QString>{QStringLiteral("claudeCode:") + QString::number(key.id),
                                     QStringLiteral("claudeDesktop:") + QString::number(key.id)}));
    EXPECT_TRUE(m.busy().isEmpty());
}

// A running desktop tool is quit around the write and reopened after it.
TEST_F(ApplyTest, RunningApplicationQuitAndReopened)
{
    // startApplication launches a process that AppControl::running finds under this bundle id.
    ASSERT_TRUE(startApplication(QStringLiteral("Codex"), QStringLiteral("com.openai.codex")));
    AppModel &m = makeModel();
    // The pid from before the apply is kept. A different pid afterwards proves the application was
    // quit and started again.
    const qint64 before = AppControl::running(QStringLiteral("com.openai.codex")).value(0).pid;
    const APIKey key = keyFor(Tool::codex, QStringLiteral("K"));
    apply(Tool::codex, key);
    EXPECT_EQ(m.banner()->text, QStringLiteral("已把「K」应用到 Codex。 已自动重新打开。"));
    EXPECT_TRUE(written(Tool::codex, key));
    // The reopen happens after the apply returns, so the test polls until exactly one instance
    // runs.
    ASSERT_TRUE(waitUntil(
        [] { return AppControl::running(QStringLiteral("com.openai.codex")).size() == 1; }));
    EXPECT_NE(AppControl::running(QStringLiteral("com.openai.codex")).value(0).pid, before);
}

// An application that will not quit: nothing written, not reopened, and the
// error banner; a restore is refused the same way.
TEST_F(ApplyTest, ApplicationThatRefusesToQuit)
{
    // The script ignores SIGTERM, so asking the application to quit has no effect and the model
    // gives up.
    ASSERT_TRUE(startApplication(QStringLiteral("Codex"), QStringLiteral("com.openai.codex"),
                                 "trap '' TERM\n"));
    AppModel &m = makeModel();
    AppModel::Timings timings = m.timings();
    // A short polling setting lets the model give up on the quit quickly instead of after the
    // default wait.
    timings.quitPolling = {20ms, 10};
    m.setTimings(timings);
    const APIKey key = keyFor(Tool::codex);
    apply(Tool::codex, key);
    EXPECT_EQ(m.banner()->kind, Banner::Kind::error);
#if defined(Q_OS_MACOS)
    EXPECT_EQ(m.banner()->text, QStringLiteral("Codex 没有退出，请手动退出（⌘Q）后再点「应用」。"));
#else
    EXPECT_EQ(m.banner()->text,
              QStringLiteral("Codex 没有退出，请手动退出（Ctrl+Q）后再点「应用」。"));
#endif
    // No config file exists, which shows that nothing was written after the failed quit.
    EXPECT_FALSE(QFile::exists(m.writer().codexConfig()));
    EXPECT_EQ(m_events.last(), QStringLiteral("idle"));

    // Restore needs the same quit. The same running process makes it fail with its own message.
    awaitTask(m.restore(Tool::codex));
    EXPECT_EQ(m.banner()->text, QStringLiteral("Codex 没有退出，请手动退出后再恢复。"));
}

// A write that fails after the quit reopens the application at once, not
// after the reopening wait, and refreshes nothing.
TEST_F(ApplyTest, WriteFailureReopensAtOnce)
{
    ASSERT_TRUE(startApplication(QStringLiteral("Codex"), QStringLiteral("com.openai.codex")));
    // A plain file sits where the .codex folder must be created, so the write fails after the
    // quit.
    home.write(QStringLiteral(".codex"), "a file where the folder should be");
    AppModel &m = makeModel();
    AppModel::Timings timings = m.timings();
    // The reopen wait is 10s. Finishing in under 5s shows that the failure path skips the wait.
    timings.reopenWait = 10s;
    m.setTimings(timings);
    int refreshes = 0;
    // localStateRead counts re-reads of local state. A failed write must trigger none.
    QObject::connect(&m, &AppModel::localStateRead, &m, [&refreshes] { ++refreshes; });
    const APIKey key = keyFor(Tool::codex);

    QElapsedTimer timer;
    timer.start();
    apply(Tool::codex, key);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(m.banner()->kind, Banner::Kind::error);
    EXPECT_TRUE(m.banner()->text.startsWith(QStringLiteral("写入配置失败：")));
    // The fixed prefix is 7 characters long, so a longer text means the error detail follows it.
    EXPECT_GT(m.banner()->text.size(), 7);
    EXPECT_EQ(m_events.last(), QStringLiteral("idle"));
    EXPECT_TRUE(waitUntil(
        [] { return AppControl::running(QStringLiteral("com.openai.codex")).size() == 1; }));
    EXPECT_EQ(refreshes, 0);
}

// Restore brings back the files before the apply; a backup that cannot be
// read fails it.
TEST_F(ApplyTest, Restore)
{
    // A file from before the apply, which restore must bring back byte for byte.
    home.write(QStringLiteral(".gemini/.env"), "GEMINI_MODEL=mine\n");
    AppModel &m = makeModel();
    apply(Tool::geminiCli, keyFor(Tool::geminiCli));
    ASSERT_TRUE(m.statuses().value(Tool::geminiCli).connected);

    awaitTask(m.restore(Tool::geminiCli));
    EXPECT_EQ(m.banner()->kind, Banner::Kind::ok);
    EXPECT_EQ(m.banner()->text, QStringLiteral("Gemini CLI 已恢复成应用前的配置。"));
    EXPECT_FALSE(m.statuses().value(Tool::geminiCli).connected);
    EXPECT_EQ(TempHome::read(home.file(QStringLiteral(".gemini/.env"))), "GEMINI_MODEL=mine\n");

    // A second apply makes a new backup, which the test then breaks.
    apply(Tool::geminiCli, keyFor(Tool::geminiCli));
    const ApplyRecord record = m.writer().loadRecords().value(QStringLiteral("geminiCli"));
    ASSERT_FALSE(record.backups.isEmpty());
    const QString backup = record.backups.first();
    // The backup file is replaced by a directory of the same path, so reading it fails and the
    // restore reports an error.
    ASSERT_TRUE(QFile::remove(backup));
    ASSERT_TRUE(QDir().mkpath(backup));
    awaitTask(m.restore(Tool::geminiCli));
    EXPECT_EQ(m.banner()->kind, Banner::Kind::error);
    EXPECT_TRUE(m.banner()->text.startsWith(QStringLiteral("恢复失败：")));
    // A failed restore leaves the tool connected, because its applied configuration stays in
    // place.
    EXPECT_TRUE(m.statuses().value(Tool::geminiCli).connected);
}

// A running application is quit for the restore and reopened after it.
TEST_F(ApplyTest, RestoreAroundARunningApplication)
{
    AppModel &m = makeModel();
    apply(Tool::codex, keyFor(Tool::codex));
    ASSERT_TRUE(m.statuses().value(Tool::codex).connected);
    // The application is started only after the apply, so it is the restore alone that has to quit
    // and reopen it.
    ASSERT_TRUE(startApplication(QStringLiteral("Codex"), QStringLiteral("com.openai.codex")));
    const qint64 before = AppControl::running(QStringLiteral("com.openai.codex")).value(0).pid;

    awaitTask(m.restore(Tool::codex));
    EXPECT_EQ(m.banner()->text, QStringLiteral("Codex 已恢复成应用前的配置。"));
    EXPECT_FALSE(m.statuses().value(Tool::codex).connected);
    ASSERT_TRUE(waitUntil([&] {
        const auto running = AppControl::running(QStringLiteral("com.openai.codex"));
        return running.size() == 1 && running.first().pid != before;
    }));
}

// Operations still waiting when the model goes end without touching it.
TEST_F(ApplyTest, ModelGoneWhileWaiting)
{
    // Every scripted reply is delayed by 100ms, so all four operations are still waiting when the
    // model is dropped.
    service.script("GET", modelsPath, Reply::raw(500, "slow").after(100ms));
    service.script("GET", QStringLiteral("/api/v1/settings/public"),
                   Reply::success(QJsonObject()).after(100ms));
    service.script("GET", QStringLiteral("/api/v1/auth/me"),
                   Reply::failure(401, 401, QStringLiteral("Unauthorized")).after(100ms));
    AppModel &m = makeModel(false);
    m.setSession(Session{QStringLiteral("at"), QStringLiteral("rt"), QStringLiteral("a@b.c")});
    auto applying = m.apply(Tool::claudeCode, keyFor(Tool::claudeCode));
    // This call would meet a 401 and, with a model still alive, go on to refresh the token.
    auto asking = AppModelTestAccess::authed(m, QStringLiteral("/auth/me"));
    m.recheck(Tool::geminiCli);
    m.show(Banner::Kind::ok, QStringLiteral("x"));
    dropModel();
    // 400ms outlasts every scripted delay, so any continuation that ignored the model's end would
    // have run by now.
    spin(400ms);
    // No settings file exists, so the apply stopped before writing.
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral(".claude/settings.json"))));
    // No refresh request was sent, so the authed request did not go on after its 401.
    EXPECT_TRUE(service.requestsTo(QStringLiteral("/api/v1/auth/refresh")).isEmpty());
}

} // namespace

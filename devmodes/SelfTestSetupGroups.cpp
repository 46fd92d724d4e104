/*
 * Runs two groups. The first applies default keys tool by tool in a fresh second home, skipping
 * any tool whose config already points at another service. The second comments out shell exports
 * in the main home. Its writer call runs through silent, so only its two checks report the result.
 */
#include <optional>
#include <utility>

#include <QDir>

#include "devmodes/SelfTest.h"
#include "devmodes/SelfTestFixtures.h"
#include "devmodes/SelfTestGroups.h"
#include "devmodes/SelfTestHarness.h"
#include "devmodes/SelfTestState.h"
#include "engine/catalogue/Settings.h"
#include "engine/writer/ShellEnvHit.h"
#include "engine/writer/ToolStatus.h"
#include "engine/writer/Writer.h"

using namespace SelfTestFixtures;

namespace SelfTestGroups {

// The one-click setup's rule, straight on a writer: every default key goes
// into its tool unless the tool already points at another service.
void oneClickSetup(SelfTestHarness &t, SelfTestState &s)
{
    t.header(QStringLiteral("新用户一键配置：每个默认密钥写进对应软件"));
    // A fresh home keeps files written by earlier groups from changing which tools count as taken.
    Writer &w2 = s.makeSecondHome();
    // The seeded Codex config names another provider's host, so Codex reports otherHost and the
    // loop below skips it.
    QDir().mkpath(w2.codexDir());
    SelfTest::writeFixture(
        w2.codexConfig(),
        lines({QStringLiteral("model_provider = \"other\""),
               QStringLiteral("[model_providers.other]"),
               QStringLiteral("base_url = ") + quoted(QStringLiteral("https://") +
                                                      otherProviderHost + QStringLiteral("/v1"))}));

    // Group IDs paired with tools. Two entries carry no tool and are skipped, which leaves eight
    // tools.
    const std::pair<int, std::optional<Tool>> specs[] = {
        {1, Tool::claudeCode}, {5, Tool::claudeDesktop},    {11, Tool::codex},
        {10, std::nullopt},    {15, Tool::grokBuild},       {14, Tool::geminiCli},
        {18, std::nullopt},    {17, Tool::deepseekHarness}, {20, Tool::minimaxCode},
        {19, Tool::qwenCode},
    };
    int written = 0;
    for (const auto &[groupID, tool] : specs) {
        // A tool with no entry, or one already pointing at another host, is left alone and not
        // counted.
        if (!tool || w2.status(*tool).otherHost)
            continue;
        // The group ID is part of the key, so each tool gets a distinct key, for example prefix +
        // "auto1" + … for Claude Code.
        const QString key = keyPrefix() + QStringLiteral("auto") + QString::number(groupID) +
                            QStringLiteral("Zx8Kp3Qm7Vr2Tn6Ws4Yb9Hc5Jd1Lf0Gh8Ek3Ma7Nu2Pq6Rs4Tv9");
        // The tool title is the lead-in of any failure line, and only a successful apply is
        // counted.
        if (t.guarded([&] { w2.apply(*tool, key, groupID, {}); },
                      Tools::title(*tool) + QStringLiteral(": ")))
            ++written;
    }

    // Eight tools minus the skipped Codex gives 7.
    t.check(written == 7, QStringLiteral("8 个软件里写了 7 个（Codex 原来接别的服务，跳过）"));
    t.check(w2.status(Tool::codex).otherHost == otherProviderHost,
            QStringLiteral("没有覆盖用户原来的 Codex 配置"));
    for (const Tool tool : {Tool::claudeCode, Tool::claudeDesktop, Tool::grokBuild, Tool::geminiCli,
                            Tool::deepseekHarness, Tool::minimaxCode, Tool::qwenCode}) {
        t.check(w2.status(tool).connected, Tools::title(tool) + QStringLiteral(" 已接入 qorvex"));
    }
    // keyID reads back the group ID passed to apply: 1 for Claude Code and 5 for the desktop app.
    t.check(w2.status(Tool::claudeCode).keyID == 1 && w2.status(Tool::claudeDesktop).keyID == 5,
            QStringLiteral("Claude Code 用「") + claudeCodeGroup +
                QStringLiteral("」，桌面版用「") + claudeDesktopGroup + QStringLiteral("」"));
}

void shellEnvFix(SelfTestHarness &t, SelfTestState &s)
{
    t.header(QStringLiteral("注释终端环境变量"));
    Writer &w = s.writer;
    // Starting at -1 means a throwing call leaves a value that fails the check.
    int changed = -1;
    SelfTestHarness::silent([&] { changed = w.commentOutShellEnv(); });
    const QString zshrc = w.readText(s.home + QStringLiteral("/.zshrc"));
    // Exactly one line must be commented with the marker, while the PATH export stays as it was.
    t.check(
        changed == 1 &&
            zshrc.contains(QStringLiteral("# [qorvex 工具箱已注释] export ANTHROPIC_BASE_URL")) &&
            zshrc.contains(QStringLiteral("\nexport PATH=/bin")),
        QStringLiteral("只注释 ANTHROPIC_ 行"));
    t.check(w.shellEnvHits().isEmpty(), QStringLiteral("注释后不再提示"));
}

} // namespace SelfTestGroups

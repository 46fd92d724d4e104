/*
 * Gives each Tool value its fixed facts. Each function switches over every enumerator and returns
 * one fact, so a new enumerator needs a case in each switch; otherwise it falls through to
 * Q_UNREACHABLE, which is undefined behaviour in release builds. Optional facts return nullopt for
 * tools that lack them. Addresses and shell commands are joined from BuildSettings hosts and
 * literal paths. rawValue and fromRawValue convert to and from the stored form, and ownsModel
 * matches model ids against modelPrefix.
 */
#include "engine/Tool.h"

#include "BuildSettings.h"
#include "engine/AppControl.h"
#include "engine/Settings.h"

namespace {

// Build settings are C strings decoded as UTF-8. Each host is then joined to a path that begins
// with "/".
QString fromSetting(const char *value)
{
    return QString::fromUtf8(value);
}

// Builds a shell one-liner. If npm is not on PATH, it prints a notice, opens the download page
// under nodejsDownloadHost, and exits with status 1, so the install never runs. Otherwise it runs
// a global npm install of the package, which is appended unquoted to the shell text.
QString npmInstall(const QString &package)
{
    return QStringLiteral(
               "command -v npm >/dev/null || { echo '需要先安装 Node.js（18 或更高版本），"
               "正在打开下载页…'; open ") +
           fromSetting(BuildSettings::nodejsDownloadHost) +
           QStringLiteral("/zh-cn/download; exit 1; }; npm install -g ") + package;
}

} // namespace

namespace Tools {

// Raw values are the keys of stored data; Writer::status looks up apply records by them. A renamed
// value would no longer find the records stored under the old one.
QString rawValue(Tool tool)
{
    switch (tool) {
    case Tool::claudeCode:
        return QStringLiteral("claudeCode");
    case Tool::claudeDesktop:
        return QStringLiteral("claudeDesktop");
    case Tool::codex:
        return QStringLiteral("codex");
    case Tool::geminiCli:
        return QStringLiteral("geminiCli");
    case Tool::grokBuild:
        return QStringLiteral("grokBuild");
    case Tool::deepseekHarness:
        return QStringLiteral("deepseekHarness");
    case Tool::qwenCode:
        return QStringLiteral("qwenCode");
    case Tool::minimaxCode:
        return QStringLiteral("minimaxCode");
    }
    Q_UNREACHABLE();
}

// Does a linear search over allCases, comparing raw values with exact, case-sensitive equality.
// Only strings that rawValue produces for tools in allCases give a Tool. Anything else, including
// an empty string, gives nullopt.
std::optional<Tool> fromRawValue(const QString &raw)
{
    for (Tool tool : allCases) {
        if (rawValue(tool) == raw)
            return tool;
    }
    return std::nullopt;
}

QString title(Tool tool)
{
    switch (tool) {
    case Tool::claudeCode:
        return QStringLiteral("Claude Code");
    case Tool::claudeDesktop:
        return QStringLiteral("Claude 桌面版");
    case Tool::codex:
        return QStringLiteral("Codex");
    case Tool::geminiCli:
        return QStringLiteral("Gemini CLI");
    case Tool::grokBuild:
        return QStringLiteral("Grok Build");
    case Tool::deepseekHarness:
        return QStringLiteral("DeepSeek Harness");
    case Tool::qwenCode:
        return QStringLiteral("Qwen Code");
    case Tool::minimaxCode:
        return QStringLiteral("MiniMax Code");
    }
    Q_UNREACHABLE();
}

QString tagline(Tool tool)
{
    switch (tool) {
    case Tool::claudeCode:
        return QStringLiteral("终端里的 Claude 编程助手（claude 命令）");
    case Tool::claudeDesktop:
        return QStringLiteral("Claude 官方 Mac 桌面 App");
    case Tool::codex:
        return QStringLiteral("OpenAI Codex 桌面 App 和 codex 命令");
    case Tool::geminiCli:
        return QStringLiteral("Google 官方命令行编程助手（gemini 命令）");
    case Tool::grokBuild:
        return QStringLiteral("xAI 官方命令行编程助手（grok 命令）");
    case Tool::deepseekHarness:
        return QStringLiteral("DeepSeek 官方 AI 智能体桌面 App");
    case Tool::qwenCode:
        return QStringLiteral("阿里通义官方命令行编程助手（qwen 命令）");
    case Tool::minimaxCode:
        return QStringLiteral("MiniMax 官方 AI 编程桌面 App");
    }
    Q_UNREACHABLE();
}

QString symbol(Tool tool)
{
    switch (tool) {
    case Tool::claudeCode:
        return QStringLiteral("terminal");
    case Tool::claudeDesktop:
        return QStringLiteral("macwindow");
    case Tool::codex:
        return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case Tool::geminiCli:
        return QStringLiteral("sparkles");
    case Tool::grokBuild:
        return QStringLiteral("bolt");
    case Tool::deepseekHarness:
        return QStringLiteral("brain");
    case Tool::qwenCode:
        return QStringLiteral("cloud");
    case Tool::minimaxCode:
        return QStringLiteral("waveform");
    }
    Q_UNREACHABLE();
}

// claudeCode and claudeDesktop share one platform set; every other tool has a set of its own with
// one name.
QSet<QString> platforms(Tool tool)
{
    switch (tool) {
    case Tool::claudeCode:
    case Tool::claudeDesktop:
        return {QStringLiteral("anthropic")};
    case Tool::codex:
        return {QStringLiteral("openai")};
    case Tool::geminiCli:
        return {QStringLiteral("gemini")};
    case Tool::grokBuild:
        return {QStringLiteral("grok")};
    case Tool::deepseekHarness:
        return {QStringLiteral("deepseek")};
    case Tool::qwenCode:
        return {QStringLiteral("opencode_go")};
    case Tool::minimaxCode:
        return {QStringLiteral("minimax")};
    }
    Q_UNREACHABLE();
}

QString groupHint(Tool tool)
{
    switch (tool) {
    case Tool::claudeCode:
    case Tool::claudeDesktop:
        return QStringLiteral("Claude 系列分组");
    case Tool::codex:
        return QStringLiteral("Codex / ChatGPT 系列分组");
    case Tool::geminiCli:
        return QStringLiteral("Gemini 分组");
    case Tool::grokBuild:
        return QStringLiteral("Grok 分组");
    case Tool::deepseekHarness:
        return QStringLiteral("DeepSeek 分组");
    case Tool::qwenCode:
        return QStringLiteral("Qwen 分组");
    case Tool::minimaxCode:
        return QStringLiteral("MiniMax 分组");
    }
    Q_UNREACHABLE();
}

// ownsModel compares these prefixes with lowercased ids. qwenCode and minimaxCode have no trailing
// dash, so "qwen3-coder" and "qwen-max" both count as qwenCode models.
QString modelPrefix(Tool tool)
{
    switch (tool) {
    case Tool::claudeCode:
    case Tool::claudeDesktop:
        return QStringLiteral("claude-");
    case Tool::codex:
        return QStringLiteral("gpt-");
    case Tool::geminiCli:
        return QStringLiteral("gemini-");
    case Tool::grokBuild:
        return QStringLiteral("grok-");
    case Tool::deepseekHarness:
        return QStringLiteral("deepseek-");
    case Tool::qwenCode:
        return QStringLiteral("qwen");
    case Tool::minimaxCode:
        return QStringLiteral("minimax");
    }
    Q_UNREACHABLE();
}

// minimaxCode's id is not a constant: it comes from AppControl::bundleID, given the application
// name, each time this runs. The four terminal tools have no bundle and get nullopt.
std::optional<QString> bundleID(Tool tool)
{
    switch (tool) {
    case Tool::claudeDesktop:
        return QStringLiteral("com.anthropic.claudefordesktop");
    case Tool::codex:
        return QStringLiteral("com.openai.codex");
    case Tool::deepseekHarness:
        return QStringLiteral("com.deepseek.dsh");
    case Tool::minimaxCode:
        return AppControl::bundleID(QStringLiteral("MiniMax Code"));
    case Tool::claudeCode:
    case Tool::geminiCli:
    case Tool::grokBuild:
    case Tool::qwenCode:
        return std::nullopt;
    }
    Q_UNREACHABLE();
}

// Only claudeCode, geminiCli, grokBuild and qwenCode name a command. The other four give nullopt.
std::optional<QString> cliName(Tool tool)
{
    switch (tool) {
    case Tool::claudeCode:
        return QStringLiteral("claude");
    case Tool::geminiCli:
        return QStringLiteral("gemini");
    case Tool::grokBuild:
        return QStringLiteral("grok");
    case Tool::qwenCode:
        return QStringLiteral("qwen");
    case Tool::claudeDesktop:
    case Tool::codex:
    case Tool::deepseekHarness:
    case Tool::minimaxCode:
        return std::nullopt;
    }
    Q_UNREACHABLE();
}

// The three npm tools go through npmInstall, and qwenCode's package pins the @latest tag. Tools
// with no install command give nullopt.
std::optional<QString> installCommand(Tool tool)
{
    switch (tool) {
    case Tool::claudeCode:
        return npmInstall(QStringLiteral("@anthropic-ai/claude-code"));
    case Tool::geminiCli:
        return npmInstall(QStringLiteral("@google/gemini-cli"));
    case Tool::qwenCode:
        return npmInstall(QStringLiteral("@qwen-code/qwen-code@latest"));
    // grokBuild pipes an install script fetched from xaiHost straight into bash instead of using
    // npm.
    case Tool::grokBuild:
        return QStringLiteral("curl -fsSL ") + fromSetting(BuildSettings::xaiHost) +
               QStringLiteral("/cli/install.sh | bash");
    case Tool::claudeDesktop:
    case Tool::codex:
    case Tool::deepseekHarness:
    case Tool::minimaxCode:
        return std::nullopt;
    }
    Q_UNREACHABLE();
}

// Unlike installCommand, every tool has an address here. Some are pages under SITE() with a
// fragment; the rest are BuildSettings hosts with a fixed path.
QString downloadURL(Tool tool)
{
    switch (tool) {
    case Tool::claudeCode:
        return SITE() + QStringLiteral("/docs/#claude");
    case Tool::claudeDesktop:
        return fromSetting(BuildSettings::downloadHost) + QStringLiteral("/claude/Claude.dmg");
    case Tool::codex:
        return fromSetting(BuildSettings::codexDmgHost) +
               QStringLiteral("/codex-app-prod/Codex.dmg");
    case Tool::geminiCli:
        return SITE() + QStringLiteral("/docs/#gemini");
    case Tool::grokBuild:
        return fromSetting(BuildSettings::xaiHost) + QStringLiteral("/build");
    case Tool::deepseekHarness:
        return SITE() + QStringLiteral("/download/#deepseek-harness");
    case Tool::qwenCode:
        return fromSetting(BuildSettings::qwenDocsHost) + QStringLiteral("/qwen-code-docs/");
    case Tool::minimaxCode:
        return fromSetting(BuildSettings::minimaxHost) + QStringLiteral("/about");
    }
    Q_UNREACHABLE();
}

// Each text describes what its applier writes. For example, the codex text names config.toml and
// auth.json, the two files applyCodex writes, so a change to an applier's files needs the matching
// change here.
QString whatItWrites(Tool tool)
{
    switch (tool) {
    case Tool::claudeCode:
        return QStringLiteral(
            "写入 ~/.claude/settings.json 的接口地址和密钥，并跳过官方账号登录引导。"
            "新开的终端里运行 claude 即可使用。");
    case Tool::claudeDesktop:
        return QStringLiteral("把 Claude 桌面版切换到「自定义推理网关」模式，接口指向 qorvex，"
                              "不用登录官方账号。应用时会自动重启 Claude。");
    case Tool::codex:
        return QStringLiteral("写入 ~/.codex/config.toml 和 auth.json，Codex 桌面 App 和 codex "
                              "命令都会走 qorvex。应用时会自动重启 Codex。");
    case Tool::geminiCli:
        return QStringLiteral("写入 ~/.gemini/.env 的接口地址、密钥和默认模型，并在 "
                              "~/.gemini/settings.json 里选「API 密钥」登录方式。新开的终端里运行 "
                              "gemini 即可使用。");
    case Tool::grokBuild:
        return QStringLiteral("写入 ~/.grok/config.toml：接口地址、密钥和 qorvex 上可用的 Grok "
                              "模型（原文件会备份）。新开的终端里运行 grok 即可使用，不用登录 xAI "
                              "账号。");
    case Tool::deepseekHarness:
        return QStringLiteral("写入 DeepSeek Harness 的 API 密钥（~/.dsh/.credentials.yaml）和 API "
                              "地址（~/.dsh/profiles/desktop/cordis.patch.yml），切换成 API "
                              "密钥模式。应用时会自动重启 DeepSeek Harness。");
    case Tool::qwenCode:
        return QStringLiteral("在 ~/.qwen/settings.json 里加上 qorvex "
                              "的模型和密钥，并设为默认（保留你的其它设置）。新开的终端里运行 qwen "
                              "即可使用。");
    case Tool::minimaxCode:
        return QStringLiteral("在 ~/.minimax/config.yaml 里加一个名为 qorvex "
                              "的自定义模型服务，并设为默认模型（保留其它设置）。应用时会自动重启 "
                              "MiniMax Code。");
    }
    Q_UNREACHABLE();
}

// Lowercases the id before the prefix test, so "GPT-4o" belongs to codex. An empty id matches no
// tool, because every prefix is non-empty.
bool ownsModel(Tool tool, const QString &modelID)
{
    return modelID.toLower().startsWith(modelPrefix(tool));
}

} // namespace Tools

#include "tests/support/RealisticHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace RealisticHome {

const QMap<QString, QByteArray> &files()
{
    static const QMap<QString, QByteArray> tree{
        {QStringLiteral(".claude/settings.json"),
         R"j({"model":"opus","permissions":{"allow":["Bash(git status)"]},)j"
         R"j("env":{"HTTP_PROXY":"http://127.0.0.1:7890","ANTHROPIC_API_KEY":"sk-old"}})j"},
        {QStringLiteral(".claude.json"),
         R"j({"numStartups":12,"hasCompletedOnboarding":false,"projects":{"/work":{"allowedTools":[]}}})j"},
        {QStringLiteral("Library/Application Support/Claude/claude_desktop_config.json"),
         R"j({"mcpServers":{"files":{"command":"npx","args":["-y","files-server","/work"]}}})j"},
        {QStringLiteral("Library/Application Support/Claude-3p/claude_desktop_config.json"),
         R"j({"deploymentMode":"1p","locale":"zh-CN"})j"},
        {QStringLiteral("Library/Application Support/Claude-3p/configLibrary/_meta.json"),
         R"j({"entries":[{"id":"team","name":"Team gateway"}],"appliedId":"team"})j"},
        {QStringLiteral(".codex/config.toml"),
         "model = \"o3\"\napproval_policy = \"on-request\"\n\n"
         "[projects.\"/work\"]\ntrust_level = \"trusted\"\n"},
        {QStringLiteral(".codex/auth.json"),
         R"j({"OPENAI_API_KEY":null,"tokens":{"id_token":"eyJ.x.y","refresh_token":"rt-1"}})j"},
        {QStringLiteral(".gemini/.env"),
         "# Gemini CLI\nGEMINI_API_KEY=AIzaSy-old-key\nHTTPS_PROXY=http://127.0.0.1:7890\n"},
        {QStringLiteral(".gemini/settings.json"),
         R"j({"theme":"Dracula","security":{"auth":{"selectedType":"oauth-personal"}}})j"},
        {QStringLiteral(".grok/config.toml"),
         "[ui]\ntheme = \"dark\"\n\n[models]\ndefault = \"grok-4\"\n"},
        {QStringLiteral(".dsh/.credentials.yaml"), "version: 1\n"
                                                   "records:\n"
                                                   "  client-connection/browser-session:\n"
                                                   "    kind: grant\n"
                                                   "    payload:\n"
                                                   "      secret: HOLD-IT\n"},
        {QStringLiteral(".dsh/profiles/desktop/cordis.patch.yml"),
         "# Your patch layer\n- id: ui-chat\n  name: \"@deepseek-ai/dsh-client-ui-chat\"\n"
         "  config:\n    transcriptView: standard\n"},
        {QStringLiteral(".qwen/settings.json"),
         R"j({"theme":"GitHub","modelProviders":{"openai":[{"id":"qwen3-coder-plus",)j"
         R"j("envKey":"DASHSCOPE_API_KEY","baseUrl":"https://dashscope.example/v1"}]}})j"},
        {QStringLiteral(".minimax/config.yaml"),
         "logLevel: info\ndefaultModel: minimax/MiniMax-M3\nskipWindowsHardSafetyChecks: false\n"},
        {QStringLiteral(".zshrc"), "export PATH=\"$HOME/bin:$PATH\"\n"
                                   "export ANTHROPIC_BASE_URL=\"https://old.example\"\n"
                                   "alias ll='ls -l'\n"},
    };
    return tree;
}

void writeTo(const QString &home)
{
    for (auto it = files().cbegin(); it != files().cend(); ++it) {
        const QString path = home + u'/' + it.key();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            qFatal("cannot write fixture %s", qPrintable(path));
    }
}

} // namespace RealisticHome

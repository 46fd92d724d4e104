#include "tests/support/standin/StandInDemoData.h"

#include <QUrl>

#include "tests/support/standin/StandInService.h"

namespace {

QJsonObject group(int id, const QString &name, const QString &platform, double rate = 1.0)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("platform"), platform},
            {QStringLiteral("rate_multiplier"), rate},
            {QStringLiteral("description"), QString(name + QStringLiteral(" 分组"))}};
}

QJsonObject spec(int groupID, const QString &tool = {})
{
    QJsonObject object{{QStringLiteral("group_id"), groupID}};
    if (!tool.isEmpty())
        object.insert(QStringLiteral("tool"), tool);
    return object;
}

} // namespace

namespace StandInDemoData {

QJsonArray groups()
{
    return {
        group(1, QStringLiteral("Claude 官方"), QStringLiteral("anthropic")),
        group(2, QStringLiteral("Codex"), QStringLiteral("openai")),
        group(3, QStringLiteral("Gemini"), QStringLiteral("gemini")),
        group(4, QStringLiteral("Grok"), QStringLiteral("grok")),
        group(5, QStringLiteral("DeepSeek"), QStringLiteral("deepseek")),
        group(6, QStringLiteral("千问"), QStringLiteral("opencode_go")),
        group(7, QStringLiteral("MiniMax"), QStringLiteral("minimax")),
        group(8, QStringLiteral("Kimi"), QStringLiteral("kimi"), 0.5),
    };
}

QJsonObject toolboxSettings()
{
    return {{QStringLiteral("default_keys"), QJsonArray{
                                                 spec(1, QStringLiteral("claudeCode")),
                                                 spec(1, QStringLiteral("claudeDesktop")),
                                                 spec(2, QStringLiteral("codex")),
                                                 spec(3, QStringLiteral("geminiCli")),
                                                 spec(4, QStringLiteral("grokBuild")),
                                                 spec(5, QStringLiteral("deepseekHarness")),
                                                 spec(6, QStringLiteral("qwenCode")),
                                                 spec(7, QStringLiteral("minimaxCode")),
                                                 spec(8),
                                                 spec(2, QStringLiteral("cursorAgent")),
                                             }}};
}

QJsonArray customEndpoints(const QString &site)
{
    // The first reaches this same service under another host name, so a
    // tool given that address by hand still works end to end.
    QUrl alternate(site);
    alternate.setHost(QStringLiteral("localhost"));
    return {
        QJsonObject{{QStringLiteral("name"), QStringLiteral("备用线路")},
                    {QStringLiteral("endpoint"), alternate.toString()},
                    {QStringLiteral("description"), QStringLiteral("主线路不通时使用")}},
        QJsonObject{{QStringLiteral("endpoint"), QStringLiteral("https://hk.relay.example/v1/")},
                    {QStringLiteral("description"), QStringLiteral("香港节点")}},
    };
}

} // namespace StandInDemoData

void StandInService::seedKeys()
{
    struct Seed
    {
        const char16_t *name;
        int groupID;
        const char16_t *status;
        double quota;
        double used;
    };
    static constexpr Seed seeds[]{
        {u"Claude 主力", 1, u"active", 50, 12.34},
        {u"Claude 旧密钥", 1, u"disabled", 0, 3.2},
        {u"Codex", 2, u"active", 0, 1.5},
        {u"Gemini 试用", 3, u"expired", 5, 0.75},
        {u"DeepSeek", 5, u"active", 20, 2},
        {u"千问", 6, u"quota_exhausted", 10, 10},
        {u"Kimi", 8, u"active", 0, 0},
    };
    for (const Seed &seed : seeds) {
        addKey(QString::fromUtf16(seed.name), seed.groupID);
        QJsonObject &key = m_keys.last();
        key.insert(QStringLiteral("status"), QString::fromUtf16(seed.status));
        key.insert(QStringLiteral("quota"), seed.quota);
        key.insert(QStringLiteral("quota_used"), seed.used);
    }
}

/*
 * Tests address normalisation and the writer on Gemini CLI, Grok Build, Qwen Code and MiniMax
 * Code, all in the state's main home. Each tool group seeds the tool's config with user content,
 * applies key1 with a group's key ID, and reads the files back. The checks cover the written
 * address, key and model, the kept user content, and status. Qwen and MiniMax also apply a second
 * time to show entries are replaced, not duplicated, and MiniMax restores and then writes into a
 * missing file.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "devmodes/SelfTest.h"
#include "devmodes/SelfTestFixtures.h"
#include "devmodes/SelfTestGroups.h"
#include "devmodes/SelfTestHarness.h"
#include "devmodes/SelfTestState.h"
#include "engine/catalogue/Address.h"
#include "engine/catalogue/Settings.h"
#include "engine/editors/EnvFile.h"
#include "engine/editors/SimpleYAML.h"
#include "engine/writer/ToolStatus.h"
#include "engine/writer/Writer.h"

using namespace SelfTestFixtures;

namespace {

// Indented JSON text of the object, used to seed settings files.
QString json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson());
}

// A missing path gives an empty array, because member returns undefined and toArray on it is
// empty.
QJsonArray openaiProviders(const QJsonObject &settings)
{
    return member(settings, {"modelProviders", "openai"}).toArray();
}

} // namespace

namespace SelfTestGroups {

void customBase(SelfTestHarness &t, SelfTestState &s)
{
    t.header(QStringLiteral("自定义 API 地址"));
    const QString a = defaultSite();
    const QString x = QStringLiteral("https://") + exampleHost;
    const QString y = QStringLiteral("https://") + secondHost;
    const QString aV1 = a + QStringLiteral("/v1");
    // Surrounding spaces and a trailing slash are expected to be removed, giving back x.
    t.check(normalizeBase(QStringLiteral(" ") + x + QStringLiteral("/ ")) == x,
            QStringLiteral("地址去掉空格和结尾斜杠"));
    t.check(normalizeBase(aV1) == a && normalizeBase(aV1 + u'/') == a,
            QStringLiteral("自动去掉结尾 /v1"));
    t.check(normalizeBase(a + QStringLiteral("/anthropic/v1/messages")) == a &&
                normalizeBase(a + QStringLiteral("/v1beta")) == a,
            QStringLiteral("自动去掉 /anthropic、/v1/messages、/v1beta"));
    const QString gateway = y + QStringLiteral("/gateway");
    // Only known protocol suffixes are stripped, so /gateway stays.
    t.check(normalizeBase(y + QStringLiteral("/gateway/v1")) == gateway,
            QStringLiteral("保留真正的子路径"));
    t.check(stripProtocolSuffix(aV1).removed == u"/v1", QStringLiteral("能告诉用户去掉了什么"));
    t.check(!normalizeBase(exampleHost) && !normalizeBase(QStringLiteral("ftp://") + secondHost),
            QStringLiteral("拒绝不带 https:// 的地址"));

    Writer &w = s.writer;
    // Listing exampleHost among the writer's own hosts makes the custom address count as
    // connected. Removing it at the end shows the same config reported as another service.
    w.ourHosts().insert(exampleHost);
    t.guarded([&] {
        // Claude Code and Codex get the address with a trailing slash and the desktop app without,
        // yet all three checks expect x without the slash.
        w.apply(Tool::claudeCode, s.key1, 9, {}, x + u'/');
        w.apply(Tool::codex, s.key1, 9, {}, x + u'/');
        w.apply(Tool::claudeDesktop, s.key1, 9, {}, x);
    });
    t.check(member(w.readJSON(w.ccSettings()), {"env", "ANTHROPIC_BASE_URL"}) == x,
            QStringLiteral("Claude Code 写入自定义地址"));
    t.check(w.readText(w.codexConfig()).contains(QStringLiteral("base_url = ") + quoted(x)),
            QStringLiteral("Codex 写入自定义地址"));
    t.check(member(w.readJSON(w.cdEntry()), {"inferenceGatewayBaseUrl"}) == x,
            QStringLiteral("Claude 桌面版写入自定义地址"));
    const ToolStatus codex = w.status(Tool::codex);
    t.check(codex.connected && codex.configuredBase == x,
            QStringLiteral("自定义地址也识别为已接入"));

    w.ourHosts().remove(exampleHost);
    t.check(w.status(Tool::codex).otherHost == exampleHost,
            QStringLiteral("不在名单里的地址显示为其他服务"));
}

void gemini(SelfTestHarness &t, SelfTestState &s)
{
    t.header(QStringLiteral("Gemini CLI"));
    Writer &w = s.writer;
    // The comment line and OTHER are user content that must survive next to the replaced
    // GEMINI_API_KEY.
    SelfTest::writeFixture(w.geminiEnv(), lines({QStringLiteral("# 我的设置"),
                                                 QStringLiteral("GEMINI_API_KEY=") + earlierKey,
                                                 QStringLiteral("OTHER=1")}));
    SelfTest::writeFixture(
        w.geminiSettings(),
        json({{QStringLiteral("theme"), QStringLiteral("Dracula")},
              {QStringLiteral("security"),
               QJsonObject{
                   {QStringLiteral("auth"), QJsonObject{{QStringLiteral("selectedType"),
                                                         QStringLiteral("oauth-personal")}}}}}}));
    t.guarded([&] {
        // The model list starts with a tts model, and the check expects GEMINI_MODEL to be the
        // next one, gemini-3.8-flash.
        w.apply(Tool::geminiCli, s.key1, 11,
                {QStringLiteral("gemini-2.5-flash-preview-tts"), QStringLiteral("gemini-3.8-flash"),
                 QStringLiteral("gemini-3.1-pro")});
    });

    const QString env = w.readText(w.geminiEnv());
    const QMap<QString, QString> v = EnvFile::parse(env);
    t.check(v.value(QStringLiteral("GEMINI_API_KEY")) == s.key1 &&
                v.value(QStringLiteral("GOOGLE_GEMINI_BASE_URL")) == SITE() &&
                v.value(QStringLiteral("GEMINI_MODEL")) == u"gemini-3.8-flash",
            QStringLiteral("写入 .env（跳过 tts 模型）"));
    t.check(v.value(QStringLiteral("OTHER")) == u"1" && env.contains(QStringLiteral("# 我的设置")),
            QStringLiteral(".env 保留其它行"));
    const QJsonObject settings = w.readJSON(w.geminiSettings());
    // The auth type must switch from oauth-personal to gemini-api-key while the theme stays.
    t.check(member(settings, {"security", "auth", "selectedType"}) ==
                    QStringLiteral("gemini-api-key") &&
                member(settings, {"theme"}) == QStringLiteral("Dracula"),
            QStringLiteral("settings.json 切到 API 密钥，保留主题"));
    const ToolStatus status = w.status(Tool::geminiCli);
    t.check(status.connected && status.keyID == 11, QStringLiteral("Gemini 识别为已接入"));
}

void grok(SelfTestHarness &t, SelfTestState &s)
{
    t.header(QStringLiteral("Grok Build"));
    Writer &w = s.writer;
    t.guarded([&] {
        // The image model comes first. The checks expect grok-4.7 as the default and no "imagine"
        // anywhere in the file.
        w.apply(Tool::grokBuild, s.key1, 12,
                {QStringLiteral("grok-imagine-image"), QStringLiteral("grok-4.7"),
                 QStringLiteral("grok-4.5")});
    });
    const QString config = w.readText(w.grokConfig());
    // The config stores SITE() plus /v1, while status reports configuredBase as SITE() without
    // /v1.
    const QString modelsBase = SITE() + QStringLiteral("/v1");
    t.check(config.contains(QStringLiteral("models_base_url = ") + quoted(modelsBase)) &&
                hasLine(config, QStringLiteral("default = \"grok-4.7\"")) &&
                !config.contains(QStringLiteral("imagine")),
            QStringLiteral("config.toml 地址、默认模型，去掉生图模型"));
    t.check(config.contains(QStringLiteral("api_key = ") + quoted(s.key1)) &&
                hasLine(config, QStringLiteral("api_backend = \"responses\"")),
            QStringLiteral("每个模型带密钥和 responses"));
    // 384 is octal 600: read and write for the owner only.
    t.check(SelfTest::perm(w.grokConfig()) == 384, QStringLiteral("config.toml 权限 600"));
    const ToolStatus status = w.status(Tool::grokBuild);
    t.check(status.connected && status.configuredBase == SITE(),
            QStringLiteral("Grok 识别为已接入（地址去掉 /v1）"));
}

void qwen(SelfTestHarness &t, SelfTestState &s)
{
    t.header(QStringLiteral("Qwen Code"));
    Writer &w = s.writer;
    // The seeded local provider, its envKey and the ui theme must all still be there after apply.
    SelfTest::writeFixture(
        w.qwenSettings(),
        json(
            {{QStringLiteral("ui"), QJsonObject{{QStringLiteral("theme"), QStringLiteral("dark")}}},
             {QStringLiteral("modelProviders"),
              QJsonObject{
                  {QStringLiteral("openai"),
                   QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("my-local")},
                                          {QStringLiteral("envKey"), QStringLiteral("OLLAMA_KEY")},
                                          {QStringLiteral("baseUrl"), localModelServer}}}}}}}));
    t.guarded([&] {
        // With two models given, the check expects qwen3.8-max as the first provider entry and as
        // model.name.
        w.apply(Tool::qwenCode, s.key1, 13,
                {QStringLiteral("qwen3.8-flash"), QStringLiteral("qwen3.8-max")});
    });

    QJsonObject settings = w.readJSON(w.qwenSettings());
    QJsonArray providers = openaiProviders(settings);
    const QString modelsBase = SITE() + QStringLiteral("/v1");
    // An empty array would make first() invalid, so an empty object stands in and the check fails
    // on the isEmpty test instead.
    const QJsonObject first = providers.isEmpty() ? QJsonObject() : providers.first().toObject();
    t.check(!providers.isEmpty() &&
                first.value(QStringLiteral("id")) == QStringLiteral("qwen3.8-max") &&
                first.value(QStringLiteral("baseUrl")) == modelsBase,
            QStringLiteral("加入 qorvex 模型（/v1），max 排第一"));
    const bool keptLocal = std::any_of(providers.begin(), providers.end(), [](const auto &entry) {
        return entry.toObject().value(QStringLiteral("id")) == QStringLiteral("my-local");
    });
    t.check(keptLocal && member(settings, {"ui", "theme"}) == QStringLiteral("dark"),
            QStringLiteral("保留原有模型和界面设置"));
    // The key is expected under env at the Writer::qorvexKeyEnv name, not in the provider entry.
    t.check(member(settings, {"model", "name"}) == QStringLiteral("qwen3.8-max") &&
                settings.value(QStringLiteral("env")).toObject().value(Writer::qorvexKeyEnv) ==
                    s.key1,
            QStringLiteral("默认模型和密钥"));

    // A second apply must replace the provider entries: exactly one entry may carry qorvexKeyEnv
    // as its envKey afterwards.
    SelfTestHarness::silent(
        [&] { w.apply(Tool::qwenCode, s.key1, 13, {QStringLiteral("qwen3.8-max")}); });
    settings = w.readJSON(w.qwenSettings());
    providers = openaiProviders(settings);
    const auto ours = std::count_if(providers.begin(), providers.end(), [](const auto &entry) {
        return entry.toObject().value(QStringLiteral("envKey")) == Writer::qorvexKeyEnv;
    });
    t.check(ours == 1, QStringLiteral("重复应用不会重复添加"));
    t.check(w.status(Tool::qwenCode).connected, QStringLiteral("Qwen 识别为已接入"));
}

void minimax(SelfTestHarness &t, SelfTestState &s)
{
    t.header(QStringLiteral("MiniMax Code"));
    Writer &w = s.writer;
    // An existing openrouter provider with its own key, plus top-level settings, that apply must
    // leave untouched.
    SelfTest::writeFixture(
        w.minimaxConfig(),
        lines({QStringLiteral("logLevel: info"), QStringLiteral("defaultModel: minimax/MiniMax-M3"),
               QStringLiteral("custom_provider:"), QStringLiteral("  openrouter:"),
               QStringLiteral("    kind: custom"), QStringLiteral("    options:"),
               QStringLiteral("      baseURL: ") + openRouterAddress,
               QStringLiteral("      apiKey: ") + earlierOpenRouterKey,
               QStringLiteral("skipWindowsHardSafetyChecks: false")}));
    // Each call rereads the file, so the checks always see the latest write.
    const auto text = [&] { return w.readText(w.minimaxConfig()); };
    // Reads a key from the provider's block under custom_provider.
    const auto value = [&](const QString &provider, const QString &key) {
        return SimpleYAML::value(
            SimpleYAML::child(text(), QStringLiteral("custom_provider"), provider), key);
    };
    const QString qorvex = QStringLiteral("qorvex");

    t.guarded([&] { w.apply(Tool::minimaxCode, s.key1, 14, {}); });
    t.check(value(qorvex, QStringLiteral("baseURL")) == SITE() &&
                value(qorvex, QStringLiteral("apiKey")) == s.key1 &&
                value(qorvex, QStringLiteral("api")) == QStringLiteral("anthropic-messages"),
            QStringLiteral("加入 qorvex 服务（地址、密钥、协议）"));
    // The default model is pointed at the qorvex provider while keeping the model name MiniMax-M3.
    t.check(hasLine(text(), QStringLiteral("defaultModel: \"custom_provider:qorvex/MiniMax-M3\"")),
            QStringLiteral("默认模型指向 qorvex"));
    const QString kept = text();
    t.check(kept.contains(QStringLiteral("openrouter:")) &&
                kept.contains(QStringLiteral("apiKey: ") + earlierOpenRouterKey) &&
                kept.contains(QStringLiteral("logLevel: info")) &&
                kept.contains(QStringLiteral("skipWindowsHardSafetyChecks: false")),
            QStringLiteral("保留其它服务和设置"));

    // Applying key2 with ID 15 must leave one qorvex block: splitting on its header gives 2 pieces
    // only when it occurs once.
    SelfTestHarness::silent([&] { w.apply(Tool::minimaxCode, s.key2, 15, {}); });
    t.check(text().split(QStringLiteral("  qorvex:")).size() == 2 &&
                value(qorvex, QStringLiteral("apiKey")) == s.key2,
            QStringLiteral("再次应用替换旧密钥，不重复"));
    t.check(value(QStringLiteral("openrouter"), QStringLiteral("apiKey")) == earlierOpenRouterKey,
            QStringLiteral("其它服务的密钥不受影响"));
    const ToolStatus status = w.status(Tool::minimaxCode);
    t.check(status.connected && status.keyID == 15, QStringLiteral("MiniMax 识别为已接入"));

    // Restore goes back to the state before the last apply, so the apiKey returns to key1 from the
    // first apply.
    SelfTestHarness::silent([&] { w.restore(Tool::minimaxCode); });
    t.check(value(qorvex, QStringLiteral("apiKey")) == s.key1,
            QStringLiteral("恢复到上一次应用前"));

    // With the config deleted, apply must create it from nothing.
    SelfTest::removeFile(w.minimaxConfig());
    SelfTestHarness::silent([&] { w.apply(Tool::minimaxCode, s.key1, 16, {}); });
    t.check(value(qorvex, QStringLiteral("baseURL")) == SITE(), QStringLiteral("全新安装也能写"));
}

} // namespace SelfTestGroups

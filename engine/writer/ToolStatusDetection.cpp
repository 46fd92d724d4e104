// Writer::status: reads one tool's own files back and tells whether the tool
// points at the service. It only reads: every missing or broken file simply
// contributes nothing.

#include "engine/writer/Writer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include "engine/catalogue/Address.h"
#include "engine/catalogue/Format.h"
#include "engine/editors/DshYAML.h"
#include "engine/editors/EnvFile.h"
#include "engine/editors/JsonEntries.h"
#include "engine/editors/SimpleYAML.h"
#include "engine/editors/Toml.h"
#include "engine/writer/ToolStatus.h"

namespace {

// The API address and key a tool's files name; nothing where they name none.
struct Found
{
    std::optional<QString> address;
    std::optional<QString> key;
};

// A member counts only when it holds a JSON string.
std::optional<QString> textMember(const QJsonObject &object, const QString &name)
{
    const QJsonValue value = object.value(name);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// The first line anywhere in the TOML text that sets the key to a non-empty
// basic string, e.g. `base_url = "..."`; its value with the escapes the
// writer puts in (Toml::string) resolved.
std::optional<QString> tomlValue(const QString &text, const QRegularExpression &setting)
{
    const QRegularExpressionMatch match = setting.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return Toml::unescaped(match.captured(1));
}

// The pattern of a key line: the key at the start of a line after optional
// white space (as Unicode has it), "=", and a double-quoted text of at least
// one character.
QRegularExpression tomlSetting(const QString &key)
{
    return QRegularExpression(
        QStringLiteral(R"re(^\s*)re") + key + QStringLiteral(R"re(\s*=\s*"((?:[^"\\]|\\.)+)")re"),
        QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption);
}

QString withoutTrailingV1(QString address)
{
    if (address.endsWith(QStringLiteral("/v1")))
        address.chop(3);
    return address;
}

std::optional<QString> envValue(const QMap<QString, QString> &values, const QString &name)
{
    const auto found = values.constFind(name);
    if (found == values.cend())
        return std::nullopt;
    return *found;
}

Found claudeCode(const Writer &writer)
{
    const QJsonObject env =
        writer.readJSON(writer.ccSettings()).value(QStringLiteral("env")).toObject();
    return {textMember(env, QStringLiteral("ANTHROPIC_BASE_URL")),
            textMember(env, QStringLiteral("ANTHROPIC_AUTH_TOKEN"))};
}

// The desktop application reads gateway entries only in its "3p" mode, and
// only the one its library index names as applied, whoever wrote it.
Found claudeDesktop(const Writer &writer)
{
    const QJsonObject boot = writer.readJSON(writer.cdBoot());
    if (textMember(boot, QStringLiteral("deploymentMode")) != QStringLiteral("3p"))
        return {};
    const auto appliedID =
        textMember(writer.readJSON(writer.cdMeta()), QStringLiteral("appliedId"));
    // An id is a file name in the library folder; one holding a path could
    // name a file elsewhere, so it names no entry.
    if (!appliedID || appliedID->isEmpty() || appliedID->contains(u'/'))
        return {};
    const QJsonObject entry =
        writer.readJSON(writer.cdLib() + u'/' + *appliedID + QStringLiteral(".json"));
    std::optional<QString> key = textMember(entry, QStringLiteral("inferenceGatewayApiKey"));
    // The application replaces a key it has encrypted by this marked form.
    if (key && key->startsWith(QStringLiteral("__sealed__")))
        key.reset();
    return {textMember(entry, QStringLiteral("inferenceGatewayBaseUrl")), key};
}

Found codex(const Writer &writer)
{
    static const QRegularExpression providerPattern = tomlSetting(QStringLiteral("model_provider"));
    static const QRegularExpression basePattern = tomlSetting(QStringLiteral("base_url"));

    const QString config = writer.readText(writer.codexConfig());
    const std::optional<QString> base = tomlValue(config, basePattern);
    if (tomlValue(config, providerPattern) != QStringLiteral("qorvex"))
        return {base, std::nullopt};
    // The toolbox's own provider without a base_url line means the site address.
    const QString address = base && !base->isEmpty() ? *base : SITE();
    return {address,
            textMember(writer.readJSON(writer.codexAuth()), QStringLiteral("OPENAI_API_KEY"))};
}

Found geminiCli(const Writer &writer)
{
    const QMap<QString, QString> env = EnvFile::parse(writer.readText(writer.geminiEnv()));
    return {envValue(env, QStringLiteral("GOOGLE_GEMINI_BASE_URL")),
            envValue(env, QStringLiteral("GEMINI_API_KEY"))};
}

Found grokBuild(const Writer &writer)
{
    static const QRegularExpression modelsPattern = tomlSetting(QStringLiteral("models_base_url"));
    static const QRegularExpression keyPattern = tomlSetting(QStringLiteral("api_key"));

    const QString config = writer.readText(writer.grokConfig());
    std::optional<QString> address = tomlValue(config, modelsPattern);
    if (address)
        address = withoutTrailingV1(*address);
    return {address, tomlValue(config, keyPattern)};
}

Found deepseekHarness(const Writer &writer)
{
    return {DshYAML::baseURL(writer.readText(writer.dshPatch())),
            DshYAML::credentialKey(writer.readText(writer.dshCreds()))};
}

// The first "openai" provider entry that reads its key from QORVEX_API_KEY
// decides; a list holding anything but objects has no entries.
Found qwenCode(const Writer &writer)
{
    const QJsonObject settings = writer.readJSON(writer.qwenSettings());
    const QJsonArray entries = JsonEntries::of(settings.value(QStringLiteral("modelProviders"))
                                                   .toObject()
                                                   .value(QStringLiteral("openai")));
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        if (textMember(entry, QStringLiteral("envKey")) != Writer::qorvexKeyEnv)
            continue;
        const QString address =
            withoutTrailingV1(textMember(entry, QStringLiteral("baseUrl")).value_or(QString()));
        const QJsonObject env = settings.value(QStringLiteral("env")).toObject();
        return {address, textMember(env, Writer::qorvexKeyEnv)};
    }
    return {};
}

Found minimaxCode(const Writer &writer)
{
    const QStringList block =
        SimpleYAML::child(writer.readText(writer.minimaxConfig()),
                          QStringLiteral("custom_provider"), QStringLiteral("qorvex"));
    return {SimpleYAML::value(block, QStringLiteral("baseURL")),
            SimpleYAML::value(block, QStringLiteral("apiKey"))};
}

Found foundIn(const Writer &writer, Tool tool)
{
    switch (tool) {
    case Tool::claudeCode:
        return claudeCode(writer);
    case Tool::claudeDesktop:
        return claudeDesktop(writer);
    case Tool::codex:
        return codex(writer);
    case Tool::geminiCli:
        return geminiCli(writer);
    case Tool::grokBuild:
        return grokBuild(writer);
    case Tool::deepseekHarness:
        return deepseekHarness(writer);
    case Tool::qwenCode:
        return qwenCode(writer);
    case Tool::minimaxCode:
        return minimaxCode(writer);
    }
    return {};
}

} // namespace

ToolStatus Writer::status(Tool tool) const
{
    const Found found = foundIn(*this, tool);
    const QString address = found.address.value_or(QString());

    ToolStatus status;
    if (!address.isEmpty())
        status.configuredBase = normalizeBase(address).value_or(address);

    if (!isOurs(address)) {
        if (!address.isEmpty())
            status.otherHost = hostOf(address).value_or(address);
        return status;
    }

    status.connected = true;
    status.key = found.key;
    const ApplyRecords records = loadRecords();
    const auto record = records.constFind(Tools::rawValue(tool));
    const bool hasRecord = record != records.cend();
    if (found.key) {
        status.keyMasked = maskKey(*found.key);
        // The record's id names the key only while the file still holds the
        // key that was applied; a key edited by hand is shown, not matched.
        if (hasRecord && record->keyMasked == status.keyMasked)
            status.keyID = record->keyID;
    } else if (hasRecord) {
        status.keyID = record->keyID;
        status.keyMasked = record->keyMasked;
    }
    return status;
}

// Writer::status: reads one tool's own files back and tells whether the tool
// points at the service. It only reads: every missing or broken file simply
// contributes nothing.

#include "engine/Writer.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include "engine/Address.h"
#include "engine/Format.h"
#include "engine/ToolStatus.h"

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

// The first captured group of the first match anywhere in the text.
std::optional<QString> firstCapture(const QRegularExpression &pattern, const QString &text)
{
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QString withoutTrailingV1(QString address)
{
    if (address.endsWith(QStringLiteral("/v1")))
        address.chop(3);
    return address;
}

// --- Readers of the dotenv and YAML files. Stand-ins with the read rules of
// EnvFile::parse, SimpleYAML::child/value and DshYAML::baseURL/credentialKey,
// replaced by those editors once they are in the engine.

QString unquote(QString text)
{
    const auto isQuote = [](QChar c) { return c == u'"' || c == u'\''; };
    while (!text.isEmpty() && isQuote(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && isQuote(text.back()))
        text.chop(1);
    return text;
}

std::optional<QString> envValue(const QString &text, const QString &wanted)
{
    static const QRegularExpression lineBreak(
        QStringLiteral("[\\n\\r\\x{0B}\\f\\x{85}\\x{2028}\\x{2029}]"));
    std::optional<QString> result;
    for (const QString &line : text.split(lineBreak)) {
        QString t = line.trimmed();
        if (t.startsWith(u'#') || !t.contains(u'='))
            continue;
        if (t.startsWith(QStringLiteral("export ")))
            t.remove(0, 7);
        // One split at "=" with empty pieces left out: leading "=" signs are
        // skipped, and a line without a key or a value counts for nothing.
        qsizetype start = 0;
        while (start < t.size() && t.at(start) == u'=')
            ++start;
        const qsizetype split = t.indexOf(u'=', start);
        if (split < 0 || split + 1 >= t.size())
            continue;
        if (t.mid(start, split - start).trimmed() == wanted)
            result = unquote(t.mid(split + 1).trimmed());
    }
    return result;
}

QStringList yamlChild(const QString &text, const QString &parent, const QString &child)
{
    const QStringList lines = text.split(u'\n');
    const auto start = std::find_if(lines.begin(), lines.end(), [&](const QString &line) {
        return line.startsWith(parent + u':');
    });
    if (start == lines.end())
        return {};
    const auto end = std::find_if(start + 1, lines.end(), [](const QString &line) {
        return !line.isEmpty() && line.front() != u' ' && line.front() != u'\t' &&
               line.front() != u'#';
    });
    const auto childLine = std::find_if(start + 1, end, [&](const QString &line) {
        return line.startsWith(QStringLiteral("  ") + child + u':');
    });
    if (childLine == end)
        return {};
    const auto childEnd = std::find_if(childLine + 1, end, [](const QString &line) {
        return !line.trimmed().isEmpty() && !line.startsWith(QStringLiteral("   "));
    });
    return QStringList(childLine, childEnd);
}

std::optional<QString> yamlValue(const QStringList &lines, const QString &key)
{
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (!t.startsWith(key + u':'))
            continue;
        const QString value = unquote(t.mid(key.size() + 1).trimmed());
        if (value.isEmpty())
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

// The rest of the first line matching "^\s+<key>:\s*", trimmed and unquoted.
std::optional<QString> indentedSetting(const QStringList &lines, const QString &key)
{
    const QRegularExpression pattern(QStringLiteral("^\\s+") + key + QStringLiteral(":\\s*"));
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (match.hasMatch())
            return unquote(line.mid(match.capturedEnd()).trimmed());
    }
    return std::nullopt;
}

std::optional<QString> dshBaseURL(const QString &patch)
{
    QList<QStringList> items;
    for (const QString &line : patch.split(u'\n')) {
        if (line.startsWith(QStringLiteral("- ")) || line == u"-")
            items.append({line});
        else if (!items.isEmpty())
            items.back().append(line);
    }
    for (const QStringList &item : items) {
        std::optional<QString> id;
        for (const QString &line : item) {
            const QString t = line.startsWith(QStringLiteral("- ")) ? line.mid(2) : line.trimmed();
            if (t.startsWith(QStringLiteral("id:"))) {
                id = unquote(t.mid(3).trimmed());
                break;
            }
        }
        if (id == QStringLiteral("llm-deepseek"))
            return indentedSetting(item, QStringLiteral("baseURL"));
    }
    return std::nullopt;
}

std::optional<QString> dshCredentialKey(const QString &credentials)
{
    const auto key = indentedSetting(credentials.split(u'\n'), QStringLiteral("DEEPSEEK_API_KEY"));
    if (!key || key->isEmpty())
        return std::nullopt;
    return key;
}

// --- The address and key found, per tool.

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
    static const QRegularExpression providerPattern(
        QStringLiteral(R"re((?m)^\s*model_provider\s*=\s*"([^"]+)")re"));
    static const QRegularExpression basePattern(
        QStringLiteral(R"re((?m)^\s*base_url\s*=\s*"([^"]+)")re"));

    const QString config = writer.readText(writer.codexConfig());
    const std::optional<QString> base = firstCapture(basePattern, config);
    if (firstCapture(providerPattern, config) != QStringLiteral("qorvex"))
        return {base, std::nullopt};
    // The toolbox's own provider without a base_url line means the site address.
    const QString address = base && !base->isEmpty() ? *base : SITE();
    return {address,
            textMember(writer.readJSON(writer.codexAuth()), QStringLiteral("OPENAI_API_KEY"))};
}

Found geminiCli(const Writer &writer)
{
    const QString env = writer.readText(writer.geminiEnv());
    return {envValue(env, QStringLiteral("GOOGLE_GEMINI_BASE_URL")),
            envValue(env, QStringLiteral("GEMINI_API_KEY"))};
}

Found grokBuild(const Writer &writer)
{
    static const QRegularExpression modelsPattern(
        QStringLiteral(R"re((?m)^\s*models_base_url\s*=\s*"([^"]+)")re"));
    static const QRegularExpression keyPattern(
        QStringLiteral(R"re((?m)^\s*api_key\s*=\s*"([^"]+)")re"));

    const QString config = writer.readText(writer.grokConfig());
    std::optional<QString> address = firstCapture(modelsPattern, config);
    if (address)
        address = withoutTrailingV1(*address);
    return {address, firstCapture(keyPattern, config)};
}

Found deepseekHarness(const Writer &writer)
{
    return {dshBaseURL(writer.readText(writer.dshPatch())),
            dshCredentialKey(writer.readText(writer.dshCreds()))};
}

// The first "openai" provider entry that reads its key from QORVEX_API_KEY
// decides; a list holding anything but objects has no entries.
Found qwenCode(const Writer &writer)
{
    const QJsonObject settings = writer.readJSON(writer.qwenSettings());
    const QJsonValue openai =
        settings.value(QStringLiteral("modelProviders")).toObject().value(QStringLiteral("openai"));
    const QJsonArray entries = openai.toArray();
    if (!std::all_of(entries.begin(), entries.end(),
                     [](const QJsonValue &entry) { return entry.isObject(); }))
        return {};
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
        yamlChild(writer.readText(writer.minimaxConfig()), QStringLiteral("custom_provider"),
                  QStringLiteral("qorvex"));
    return {yamlValue(block, QStringLiteral("baseURL")),
            yamlValue(block, QStringLiteral("apiKey"))};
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

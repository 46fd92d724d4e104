/*
 * Tests how the Writer reports each tool's connection status from configuration files already on
 * disk, mostly files written by hand. Helpers write those files as a user would. Other helpers
 * save apply records and build or print the expected ToolStatus values. Each test then compares
 * Writer::status against the expected value. The fixture gives every test an empty temporary home
 * with a Writer rooted in it, so files and records never carry over between tests. Table-driven
 * tests rewrite one file per case and check the status again after each rewrite.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "engine/catalogue/Format.h"
#include "engine/catalogue/Settings.h"
#include "engine/writer/ToolStatus.h"
#include "engine/writer/Writer.h"
#include "tests/support/TempHome.h"

namespace {

// The constants below are shared by all tests; relay is deliberately mixed-case and ends in "/v1",
// while relayHost is the lower-case host the Writer is expected to report for it.
const QString site = SITE();
const QString siteHost = QStringLiteral("qorvex.com");
const QString relay = QStringLiteral("https://API.Other-Relay.example/v1");
const QString relayHost = QStringLiteral("api.other-relay.example");
const QString key = keyPrefix() + QStringLiteral("0123456789abcdefghijklmnop");
const QString editedKey = keyPrefix() + QStringLiteral("zyxwvutsrqponmlkjihgfedcba");

void put(const QString &path, const QString &text)
{
    // Creates any missing parent folders first, so a fixture can be placed deep inside an empty
    // home in one call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A fixture that cannot be written makes every later expectation meaningless, so the run
    // aborts here instead of failing later.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write fixture %s", qPrintable(path));
    file.write(text.toUtf8());
}

void putJSON(const QString &path, const QJsonObject &object)
{
    // QJsonDocument::toJson writes the indented form, so the tools' files look like ordinary
    // edited files rather than compact output.
    put(path, QString::fromUtf8(QJsonDocument(object).toJson()));
}

// Each tool's files written by hand, the way its own documentation tells a
// user to point it at a relay: `address` is the address as the user typed it.
void writeByHand(const Writer &w, Tool tool, const QString &address, const QString &apiKey)
{
    // A literal double quote, used to wrap the address and key as quoted TOML strings.
    const QString q = QStringLiteral("\"");
    switch (tool) {
    case Tool::claudeCode:
        // The unrelated "theme" key sits beside "env" so detection must pick the two variables out
        // of a larger settings object.
        putJSON(w.ccSettings(), {{QStringLiteral("theme"), QStringLiteral("dark")},
                                 {QStringLiteral("env"),
                                  QJsonObject{{QStringLiteral("ANTHROPIC_BASE_URL"), address},
                                              {QStringLiteral("ANTHROPIC_AUTH_TOKEN"), apiKey}}}});
        return;
    case Tool::claudeDesktop:
        // All three desktop files are needed together: the boot file selects the "3p" mode, the
        // meta file names the applied entry "mine", and the library file named after that id holds
        // the gateway address and key.
        putJSON(w.cdBoot(), {{QStringLiteral("deploymentMode"), QStringLiteral("3p")}});
        putJSON(w.cdMeta(), {{QStringLiteral("appliedId"), QStringLiteral("mine")}});
        putJSON(w.cdLib() + QStringLiteral("/mine.json"),
                {{QStringLiteral("inferenceProvider"), QStringLiteral("gateway")},
                 {QStringLiteral("inferenceGatewayBaseUrl"), address},
                 {QStringLiteral("inferenceGatewayApiKey"), apiKey}});
        return;
    case Tool::codex:
        // The provider is selected by the top-level model_provider line, and base_url sits inside
        // the provider's own table.
        put(w.codexConfig(),
            QStringLiteral("model_provider = \"qorvex\"\nmodel = \"gpt-5.6-sol\"\n\n"
                           "[model_providers.qorvex]\nname = \"qorvex\"\n"
                           "base_url = ") +
                q + address + q + QStringLiteral("\nwire_api = \"responses\"\n"));
        putJSON(w.codexAuth(), {{QStringLiteral("OPENAI_API_KEY"), apiKey}});
        return;
    case Tool::geminiCli:
        // The address line has an "export" prefix and the key line has spaces around "=" and
        // single quotes, so both spellings are exercised.
        put(w.geminiEnv(), QStringLiteral("# mine\nexport GOOGLE_GEMINI_BASE_URL=\"") + address +
                               QStringLiteral("\"\nGEMINI_API_KEY = '") + apiKey +
                               QStringLiteral("'\n"));
        return;
    case Tool::grokBuild:
        // The key lives under a quoted model table, not under [endpoints], so it has to be found
        // outside the address's section.
        put(w.grokConfig(), QStringLiteral("[endpoints]\nmodels_base_url = ") + q + address + q +
                                QStringLiteral("\n\n[model.\"grok-4.7\"]\n  api_key = ") + q +
                                apiKey + q + QStringLiteral("\n"));
        return;
    case Tool::deepseekHarness:
        // A decoy ui-chat entry with its own baseURL comes first, and the real entry's id is
        // quoted, so only the llm-deepseek entry may supply the address.
        put(w.dshPatch(), QStringLiteral("# patch\n- id: ui-chat\n  config:\n    baseURL: x\n"
                                         "- id: \"llm-deepseek\"\n  name: x\n  config:\n"
                                         "    baseURL: ") +
                              address + QStringLiteral("\n"));
        // Another ref is listed before the key, so the key must be found by its name rather than
        // by its position.
        put(w.dshCreds(), QStringLiteral("version: 1\nrefs:\n  OTHER: y\n  DEEPSEEK_API_KEY: \"") +
                              apiKey + QStringLiteral("\"\n"));
        return;
    case Tool::qwenCode:
        // A local provider comes first in the array; only the second entry, whose envKey names the
        // variable holding the key in "env", carries the address.
        putJSON(w.qwenSettings(),
                {{QStringLiteral("modelProviders"),
                  QJsonObject{
                      {QStringLiteral("openai"),
                       QJsonArray{
                           QJsonObject{{QStringLiteral("id"), QStringLiteral("local")},
                                       {QStringLiteral("envKey"), QStringLiteral("OLLAMA_KEY")},
                                       {QStringLiteral("baseUrl"),
                                        QStringLiteral("http://localhost:11434/v1")}},
                           QJsonObject{{QStringLiteral("id"), QStringLiteral("qwen3.8-max")},
                                       {QStringLiteral("envKey"), QStringLiteral("QORVEX_API_KEY")},
                                       {QStringLiteral("baseUrl"), address}}}}}},
                 {QStringLiteral("env"), QJsonObject{{QStringLiteral("QORVEX_API_KEY"), apiKey}}}});
        return;
    case Tool::minimaxCode:
        // Another provider block with its own baseURL and apiKey comes before the qorvex block, so
        // values must be taken from the qorvex block only.
        put(w.minimaxConfig(),
            QStringLiteral("logLevel: info\ncustom_provider:\n  other:\n    options:\n"
                           "      baseURL: https://elsewhere.example\n      apiKey: theirs\n"
                           "  qorvex:\n    kind: custom\n    options:\n      baseURL: ") +
                address + QStringLiteral("\n      apiKey: '") + apiKey +
                QStringLiteral("'\n    models:\n      m:\n        name: m\n"));
        return;
    }
}

// The address a tool's own files hold for a given site address.
QString asWritten(Tool tool, const QString &base)
{
    // Grok and Qwen store the address with "/v1" appended and DeepSeek Harness with a trailing
    // "/"; for example the site plus "/v1" for Grok, which the Writer is expected to report back
    // as the bare site.
    switch (tool) {
    case Tool::grokBuild:
    case Tool::qwenCode:
        return base + QStringLiteral("/v1");
    case Tool::deepseekHarness:
        return base + QStringLiteral("/");
    default:
        return base;
    }
}

void saveRecord(const Writer &w, Tool tool, std::optional<qint64> keyID,
                std::optional<QString> keyMasked)
{
    // Loads the existing records and inserts into them, so records already saved for other tools
    // survive, and saving twice for one tool replaces its earlier record.
    ApplyRecords records = w.loadRecords();
    records.insert(Tools::rawValue(tool),
                   ApplyRecord{QStringLiteral("20260101120000"), {}, {}, keyID, keyMasked, site});
    w.saveRecords(records);
}

ToolStatus expected(bool connected, std::optional<QString> statusKey, std::optional<qint64> keyID,
                    std::optional<QString> keyMasked, std::optional<QString> otherHost,
                    std::optional<QString> configuredBase)
{
    // Field order follows the ToolStatus aggregate: connected, key, keyID, keyMasked, otherHost,
    // configuredBase.
    return ToolStatus{connected,
                      std::move(statusKey),
                      keyID,
                      std::move(keyMasked),
                      std::move(otherHost),
                      std::move(configuredBase)};
}

std::string describe(const ToolStatus &s)
{
    // Present values are quoted and absent ones print as "-", so a failure message tells an empty
    // text apart from a missing one.
    const auto text = [](const std::optional<QString> &v) {
        return v ? "\"" + v->toStdString() + "\"" : std::string("-");
    };
    return (s.connected ? "connected" : "not connected") + std::string(" key=") + text(s.key) +
           " keyID=" + (s.keyID ? std::to_string(*s.keyID) : "-") +
           " keyMasked=" + text(s.keyMasked) + " otherHost=" + text(s.otherHost) +
           " configuredBase=" + text(s.configuredBase);
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next() + QString::number(QFileInfo(it.filePath()).size()));
    // Sorted so that two listings compare equal regardless of the order the iterator visits
    // entries.
    files.sort();
    return files;
}

class StatusDetection : public ::testing::Test
{
protected:
    TempHome home;
    // Declared after home, so home is constructed first and its path is ready when the Writer is
    // built from it.
    Writer writer{home.path()};
};

// A home without any tool file: every tool has the empty status, and reading
// it creates nothing, not even the records file.
TEST_F(StatusDetection, EmptyHome)
{
    for (const Tool tool : Tools::allCases)
        EXPECT_EQ(writer.status(tool), ToolStatus()) << Tools::rawValue(tool).toStdString();
    // Listing only what lies below the home, so an empty list means no status call created a file
    // or folder.
    EXPECT_TRUE(filesBelow(home.path()).isEmpty());
}

// Files written by hand that point at the service are recognised, the key is
// read back and the record's id names it while the record's masked key fits.
TEST_F(StatusDetection, HandWrittenFilesOfTheService)
{
    for (const Tool tool : Tools::allCases) {
        writeByHand(writer, tool, asWritten(tool, site), key);
        saveRecord(writer, tool, 42, maskKey(key));
    }
    // Taken after all fixtures and records are written, so the comparison at the end isolates any
    // writes made by status itself.
    const QStringList before = filesBelow(home.path());
    for (const Tool tool : Tools::allCases) {
        const ToolStatus status = writer.status(tool);
        EXPECT_EQ(status, expected(true, key, 42, maskKey(key), std::nullopt, site))
            << Tools::rawValue(tool).toStdString() << ": " << describe(status);
        // The status must name both the key and record id 42, because the record's masked key
        // matches the key read from the file.
        EXPECT_TRUE(status.uses(key, 42));
    }
    EXPECT_EQ(filesBelow(home.path()), before);
}

// Another relay: not connected, its host in lower case, the address
// normalised, and neither the key nor the record is reported.
TEST_F(StatusDetection, AnotherRelay)
{
    for (const Tool tool : Tools::allCases) {
        // The key is written and a record saved, yet neither may surface once the address belongs
        // to another host.
        writeByHand(writer, tool, asWritten(tool, relay), key);
        saveRecord(writer, tool, 42, maskKey(key));
    }
    for (const Tool tool : Tools::allCases) {
        const ToolStatus status = writer.status(tool);
        EXPECT_EQ(status, expected(false, std::nullopt, std::nullopt, std::nullopt, relayHost,
                                   QStringLiteral("https://API.Other-Relay.example")))
            << Tools::rawValue(tool).toStdString() << ": " << describe(status);
    }
}

// A key edited by hand is shown but not taken for the recorded account key;
// without a record the key is shown with no id.
TEST_F(StatusDetection, KeyEditedByHand)
{
    for (const Tool tool : Tools::allCases) {
        writeByHand(writer, tool, asWritten(tool, site), editedKey);
        // Codex gets no record, so it covers the no-record case while every other tool has a
        // record for a different key.
        if (tool != Tool::codex)
            saveRecord(writer, tool, 42, maskKey(key));
    }
    for (const Tool tool : Tools::allCases) {
        const ToolStatus status = writer.status(tool);
        // The record's masked key was made from key, not editedKey, so it does not match and keyID
        // stays absent; keyMasked is derived from the edited key read back.
        EXPECT_EQ(status,
                  expected(true, editedKey, std::nullopt, maskKey(editedKey), std::nullopt, site))
            << Tools::rawValue(tool).toStdString() << ": " << describe(status);
        EXPECT_FALSE(status.uses(key, 42));
    }

    // A record without a masked key cannot vouch for any key.
    saveRecord(writer, Tool::claudeCode, 42, std::nullopt);
    EXPECT_FALSE(writer.status(Tool::claudeCode).keyID.has_value());
}

// A key the tool does not store readably (sealed by the desktop application,
// or missing) is recognised through the record; with no record, nothing.
TEST_F(StatusDetection, KeyNotReadable)
{
    // The desktop entry holds an opaque sealed value rather than a key; it is passed verbatim and
    // must not be reported as a key.
    writeByHand(writer, Tool::claudeDesktop, site, QStringLiteral("__sealed__djE0AAAA"));
    writeByHand(writer, Tool::deepseekHarness, asWritten(Tool::deepseekHarness, site), QString());
    // Before any record exists, the connection is still recognised from the address alone, with
    // every key field absent.
    EXPECT_EQ(writer.status(Tool::claudeDesktop),
              expected(true, std::nullopt, std::nullopt, std::nullopt, std::nullopt, site));

    saveRecord(writer, Tool::claudeDesktop, 42, maskKey(key));
    // A record with a masked key but no id lets the key be shown masked without an id.
    saveRecord(writer, Tool::deepseekHarness, std::nullopt, maskKey(key));
    const ToolStatus sealed = writer.status(Tool::claudeDesktop);
    EXPECT_EQ(sealed, expected(true, std::nullopt, 42, maskKey(key), std::nullopt, site))
        << describe(sealed);
    EXPECT_TRUE(sealed.uses(key, 42));
    // uses needs both the key and the id to match, so the same key under id 43 is rejected.
    EXPECT_FALSE(sealed.uses(key, 43));
    EXPECT_EQ(writer.status(Tool::deepseekHarness),
              expected(true, std::nullopt, std::nullopt, maskKey(key), std::nullopt, site));

    // A broken records file reads as no records.
    put(writer.stateFile(), QStringLiteral("{\"claudeDesktop\": {\"ts\": 1}}"));
    EXPECT_EQ(writer.status(Tool::claudeDesktop),
              expected(true, std::nullopt, std::nullopt, std::nullopt, std::nullopt, site));
}

// The desktop application uses gateway entries only in its "3p" mode, and
// only the entry its index names, whoever wrote it.
TEST_F(StatusDetection, DesktopRule)
{
    // Written once against the relay; each case below replaces only the boot and meta files, so
    // the library entry "mine.json" keeps pointing at the relay.
    writeByHand(writer, Tool::claudeDesktop, relay, key);
    const QString other = relayHost;

    const struct
    {
        const char *scenario;
        QJsonObject boot;
        QJsonObject meta;
        std::optional<QString> otherHost;
    } cases[] = {
        {"3p mode, entry of another relay",
         {{QStringLiteral("deploymentMode"), QStringLiteral("3p")}},
         {{QStringLiteral("appliedId"), QStringLiteral("mine")}},
         other},
        {"no mode",
         {{QStringLiteral("preferences"), QJsonObject{{QStringLiteral("x"), 1}}}},
         {{QStringLiteral("appliedId"), QStringLiteral("mine")}},
         std::nullopt},
        {"another mode",
         {{QStringLiteral("deploymentMode"), QStringLiteral("1p")}},
         {{QStringLiteral("appliedId"), QStringLiteral("mine")}},
         std::nullopt},
        {"mode not a text",
         {{QStringLiteral("deploymentMode"), 3}},
         {{QStringLiteral("appliedId"), QStringLiteral("mine")}},
         std::nullopt},
        {"no applied entry",
         {{QStringLiteral("deploymentMode"), QStringLiteral("3p")}},
         {},
         std::nullopt},
        {"empty applied id",
         {{QStringLiteral("deploymentMode"), QStringLiteral("3p")}},
         {{QStringLiteral("appliedId"), QString()}},
         std::nullopt},
        {"applied entry missing",
         {{QStringLiteral("deploymentMode"), QStringLiteral("3p")}},
         {{QStringLiteral("appliedId"), QStringLiteral("gone")}},
         std::nullopt},
        {"applied id leaving the library",
         {{QStringLiteral("deploymentMode"), QStringLiteral("3p")}},
         {{QStringLiteral("appliedId"), QStringLiteral("../configLibrary/mine")}},
         std::nullopt},
    };
    // Connected is false in every case because the entry points at the relay; only the first case,
    // with the "3p" mode and the applied id "mine", lets the relay's host be reported.
    for (const auto &c : cases) {
        putJSON(writer.cdBoot(), c.boot);
        putJSON(writer.cdMeta(), c.meta);
        const ToolStatus status = writer.status(Tool::claudeDesktop);
        EXPECT_FALSE(status.connected) << c.scenario;
        EXPECT_EQ(status.otherHost, c.otherHost) << c.scenario << ": " << describe(status);
    }
}

// Codex counts only its "qorvex" provider; another provider's address is
// reported, and the qorvex provider without an address means the site.
TEST_F(StatusDetection, CodexRule)
{
    // The key file is written once and stays valid, so the empty status in the last cases comes
    // from the config alone.
    putJSON(writer.codexAuth(), {{QStringLiteral("OPENAI_API_KEY"), key}});
    const struct
    {
        const char *scenario;
        QString config;
        ToolStatus status;
    } cases[] = {
        {"another provider",
         QStringLiteral("model_provider = \"other\"\n[model_providers.other]\n"
                        "base_url = \"https://api.other-provider.example/v1\"\n"),
         expected(false, std::nullopt, std::nullopt, std::nullopt,
                  QStringLiteral("api.other-provider.example"),
                  QStringLiteral("https://api.other-provider.example"))},
        {"no provider line", QStringLiteral("base_url = \"https://api.other-provider.example\"\n"),
         expected(false, std::nullopt, std::nullopt, std::nullopt,
                  QStringLiteral("api.other-provider.example"),
                  QStringLiteral("https://api.other-provider.example"))},
        {"qorvex without base_url",
         QStringLiteral("  model_provider=\"qorvex\"\n[model_providers.qorvex]\nname = \"q\"\n"),
         expected(true, key, std::nullopt, maskKey(key), std::nullopt, site)},
        {"first base_url line counts",
         QStringLiteral("model_provider = \"qorvex\"\n[profiles.x]\nbase_url = \"") + site +
             QStringLiteral("/v1\"\n[model_providers.qorvex]\nbase_url = \"https://x.example\"\n"),
         expected(true, key, std::nullopt, maskKey(key), std::nullopt, site)},
        {"empty base_url does not match the pattern",
         QStringLiteral("model_provider = \"qorvex\"\nbase_url = \"\"\n"),
         expected(true, key, std::nullopt, maskKey(key), std::nullopt, site)},
        {"Unicode white space around the key",
         QStringLiteral("\u3000model_provider\u00a0=\u2003\"qorvex\"\n"),
         expected(true, key, std::nullopt, maskKey(key), std::nullopt, site)},
        {"commented provider line", QStringLiteral("# model_provider = \"qorvex\"\n"),
         ToolStatus()},
        {"model_providers is not model_provider", QStringLiteral("model_providers = \"qorvex\"\n"),
         ToolStatus()},
        {"empty file", QString(), ToolStatus()},
    };
    // No record is ever saved here, so keyID stays absent whenever a key is read.
    for (const auto &c : cases) {
        put(writer.codexConfig(), c.config);
        const ToolStatus status = writer.status(Tool::codex);
        EXPECT_EQ(status, c.status) << c.scenario << ": " << describe(status);
    }
}

// Only the Qwen provider entry that reads its key from QORVEX_API_KEY counts.
TEST_F(StatusDetection, QwenRule)
{
    // Builds a settings object from any JSON values, so malformed shapes such as a non-array
    // "openai" can be produced.
    const auto settings = [](const QJsonValue &openai, const QJsonValue &env) {
        return QJsonObject{
            {QStringLiteral("modelProviders"), QJsonObject{{QStringLiteral("openai"), openai}}},
            {QStringLiteral("env"), env}};
    };
    const QJsonObject ours{{QStringLiteral("envKey"), QStringLiteral("QORVEX_API_KEY")},
                           {QStringLiteral("baseUrl"), QString(site + QStringLiteral("/v1"))}};
    const QJsonObject local{{QStringLiteral("envKey"), QStringLiteral("OLLAMA_KEY")},
                            {QStringLiteral("baseUrl"), QStringLiteral("http://localhost:11434")}};
    const QJsonObject env{{QStringLiteral("QORVEX_API_KEY"), key}};
    const struct
    {
        const char *scenario;
        QJsonObject settings;
        ToolStatus status;
    } cases[] = {
        {"our entry after another", settings(QJsonArray{local, ours}, env),
         expected(true, key, std::nullopt, maskKey(key), std::nullopt, site)},
        {"no entry of ours", settings(QJsonArray{local}, env), ToolStatus()},
        {"a non-object element", settings(QJsonArray{ours, 1}, env), ToolStatus()},
        {"openai not an array", settings(ours, env), ToolStatus()},
        {"our entry without address",
         settings(QJsonArray{QJsonObject{{QStringLiteral("envKey"), Writer::qorvexKeyEnv}}}, env),
         ToolStatus()},
        {"key not a text", settings(QJsonArray{ours}, QJsonObject{{Writer::qorvexKeyEnv, 5}}),
         expected(true, std::nullopt, std::nullopt, std::nullopt, std::nullopt, site)},
    };
    for (const auto &c : cases) {
        putJSON(writer.qwenSettings(), c.settings);
        const ToolStatus status = writer.status(Tool::qwenCode);
        EXPECT_EQ(status, c.status) << c.scenario << ": " << describe(status);
    }
}

// Hosts compare by membership of the writer's own hosts, read at each call:
// a custom address counts while its host is listed.
TEST_F(StatusDetection, CustomHostFollowsOwnHosts)
{
    const QString custom = QStringLiteral("https://api.mine.example/");
    writeByHand(writer, Tool::claudeCode, custom, key);
    // While the host is not in the Writer's own set, the custom address counts as another host.
    EXPECT_EQ(writer.status(Tool::claudeCode).otherHost, QStringLiteral("api.mine.example"));

    // ourHosts returns the set by reference, so this insert changes what the next status call
    // compares against.
    writer.ourHosts().insert(QStringLiteral("api.mine.example"));
    const ToolStatus connected = writer.status(Tool::claudeCode);
    EXPECT_TRUE(connected.connected);
    // The trailing "/" of the typed address is dropped from configuredBase.
    EXPECT_EQ(connected.configuredBase, QStringLiteral("https://api.mine.example"));

    writer.ourHosts().remove(QStringLiteral("api.mine.example"));
    EXPECT_EQ(writer.status(Tool::claudeCode).otherHost, QStringLiteral("api.mine.example"));
}

// Broken, mistyped and odd contents contribute nothing and never throw;
// an address that is no address is reported as it stands.
TEST_F(StatusDetection, BrokenFiles)
{
    const struct
    {
        const char *scenario;
        Tool tool;
        QString path;
        QByteArray content;
        ToolStatus status;
    } cases[] = {
        {"invalid JSON", Tool::claudeCode, writer.ccSettings(), "{\"env\": {", ToolStatus()},
        {"top level array", Tool::claudeCode, writer.ccSettings(), "[1]", ToolStatus()},
        {"env not an object", Tool::claudeCode, writer.ccSettings(), R"({"env": "x"})",
         ToolStatus()},
        {"address not a text", Tool::claudeCode, writer.ccSettings(),
         R"({"env": {"ANTHROPIC_BASE_URL": 1, "ANTHROPIC_AUTH_TOKEN": "k"}})", ToolStatus()},
        {"empty address", Tool::claudeCode, writer.ccSettings(),
         R"({"env": {"ANTHROPIC_BASE_URL": "", "ANTHROPIC_AUTH_TOKEN": "k"}})", ToolStatus()},
        {"address without scheme", Tool::claudeCode, writer.ccSettings(),
         R"({"env": {"ANTHROPIC_BASE_URL": "qorvex.com/v1"}})",
         expected(false, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("qorvex.com/v1"),
                  QStringLiteral("qorvex.com/v1"))},
        {"address with a query", Tool::claudeCode, writer.ccSettings(),
         R"({"env": {"ANTHROPIC_BASE_URL": "https://Qorvex.com/v1?x=1"}})",
         expected(true, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                  QStringLiteral("https://Qorvex.com/v1?x=1"))},
        {"invalid UTF-8", Tool::geminiCli, writer.geminiEnv(),
         "GOOGLE_GEMINI_BASE_URL=https://qorvex.com\nGEMINI_API_KEY=\xff\xfe\n", ToolStatus()},
        {"dotenv line without value", Tool::geminiCli, writer.geminiEnv(),
         "GOOGLE_GEMINI_BASE_URL=\n#GOOGLE_GEMINI_BASE_URL=https://qorvex.com\n", ToolStatus()},
        {"dotenv later line wins", Tool::geminiCli, writer.geminiEnv(),
         "GOOGLE_GEMINI_BASE_URL=https://qorvex.com\r\nGOOGLE_GEMINI_BASE_URL=https://"
         "x.example\r\n",
         expected(false, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("x.example"),
                  QStringLiteral("https://x.example"))},
        {"grok key before address", Tool::grokBuild, writer.grokConfig(),
         "api_key = \"first\"\n[endpoints]\nmodels_base_url = \"https://qorvex.com/v1/v1\"\n"
         "api_key = \"second\"\n",
         expected(true, QStringLiteral("first"), std::nullopt, QStringLiteral("first"),
                  std::nullopt, QStringLiteral("https://qorvex.com"))},
        // Only one "/v1" goes, and before the address is judged.
        {"grok address without scheme", Tool::grokBuild, writer.grokConfig(),
         "models_base_url = \"relay.example/v1/v1\"\n",
         expected(false, std::nullopt, std::nullopt, std::nullopt,
                  QStringLiteral("relay.example/v1"), QStringLiteral("relay.example/v1"))},
        {"grok values are TOML strings", Tool::grokBuild, writer.grokConfig(),
         "models_base_url = \"https://qorvex.com/v1\"\napi_key = \"qx-\\\"\\\\\\u00e9\"\n",
         expected(true, QStringLiteral("qx-\"\\é"), std::nullopt, QStringLiteral("qx-\"\\é"),
                  std::nullopt, QStringLiteral("https://qorvex.com"))},
        {"patch without key loader", Tool::deepseekHarness, writer.dshPatch(),
         "- id: ui-chat\n  config:\n    baseURL: https://qorvex.com/\n", ToolStatus()},
        {"key loader without address", Tool::deepseekHarness, writer.dshPatch(),
         "- id: llm-deepseek\n  config:\n    baseURL:\n", ToolStatus()},
        {"minimax block of another provider", Tool::minimaxCode, writer.minimaxConfig(),
         "custom_provider:\n  qorvexx:\n    baseURL: https://qorvex.com\n", ToolStatus()},
        {"minimax children indented three spaces", Tool::minimaxCode, writer.minimaxConfig(),
         "custom_provider:\n   qorvex:\n    baseURL: https://qorvex.com\n",
         expected(true, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                  QStringLiteral("https://qorvex.com"))},
        {"minimax block ends at next top-level key", Tool::minimaxCode, writer.minimaxConfig(),
         "custom_provider:\n  qorvex:\n    kind: custom\nbaseURL: https://qorvex.com\n",
         ToolStatus()},
    };
    for (const auto &c : cases) {
        // A fresh home and Writer per case keep files from one case out of the next.
        TempHome fresh;
        Writer w(fresh.path());
        // The case paths were built from the fixture's home; cutting that prefix and prepending
        // the fresh home places the file at the same relative spot.
        const QString path = fresh.path() + c.path.mid(home.path().size());
        // put is used only to create parent folders and the file; the raw bytes are written below
        // through QFile because put encodes a QString as UTF-8 and could not produce invalid bytes
        // such as \xff.
        put(path, QString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        const ToolStatus status = w.status(c.tool);
        EXPECT_EQ(status, c.status) << c.scenario << ": " << describe(status);
    }
}

// The addresses as the tools write them come back as the bare site address:
// Grok and Qwen without "/v1", DeepSeek Harness without its trailing "/".
TEST_F(StatusDetection, ReportsTheBareAddress)
{
    // Only these three tools add a suffix in asWritten, so only they need the suffix stripped.
    for (const Tool tool : {Tool::grokBuild, Tool::qwenCode, Tool::deepseekHarness}) {
        writeByHand(writer, tool, asWritten(tool, QStringLiteral("https://x.example")), key);
        EXPECT_EQ(writer.status(tool).configuredBase, QStringLiteral("https://x.example"))
            << Tools::rawValue(tool).toStdString();
    }
    // The trailing "/" is gone before the host is taken, leaving a bare host.
    EXPECT_EQ(writer.status(Tool::deepseekHarness).otherHost, QStringLiteral("x.example"));
}

} // namespace

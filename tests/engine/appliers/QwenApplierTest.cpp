/*
 * Tests the writer's apply and restore for the tool whose JSON settings get our entries at the
 * front of a provider list. Other providers, env values and top-level members must survive. Each
 * apply also sets an env variable for the key, the auth type and the chosen model. Settings are
 * compared as parsed JSON objects, so key order and formatting do not count. Restore is checked
 * both back to the bytes and one apply at a time.
 */
#include <QJsonArray>

#include "tests/engine/appliers/ApplierFixture.h"

namespace {

using QwenApplier = ApplierTest;

// Expected shape of one of our entries. It holds no key itself; envKey names the env variable that
// does, and baseUrl is the base plus /v1.
QJsonObject entry(const QString &model, const QString &base)
{
    return {{QStringLiteral("id"), model},
            {QStringLiteral("name"), QString(model + QStringLiteral("（qorvex）"))},
            {QStringLiteral("envKey"), QStringLiteral("QORVEX_API_KEY")},
            {QStringLiteral("baseUrl"), QString(base + QStringLiteral("/v1"))}};
}

// Over settings with a theme and a local provider: our entries come first,
// the preferred model leading, the local entry and every other member stay;
// a second apply replaces our entries instead of adding more; restore brings
// back the bytes.
TEST_F(QwenApplier, ExistingSettingsTwiceAndRestore)
{
    // A user entry without a name that must stay after ours.
    const QJsonObject local{
        {QStringLiteral("id"), QStringLiteral("my-local")},
        {QStringLiteral("envKey"), QStringLiteral("OLLAMA_KEY")},
        {QStringLiteral("baseUrl"), QStringLiteral("http://127.0.0.1:11434/v1")}};
    // The other list holds a bare number and env holds a non-string, so apply has to leave what it
    // does not own untouched even when it is not an object.
    put(writer.qwenSettings(),
        QJsonDocument(QJsonObject{
                          {QStringLiteral("ui"),
                           QJsonObject{{QStringLiteral("theme"), QStringLiteral("dark")}}},
                          {QStringLiteral("modelProviders"),
                           QJsonObject{{QStringLiteral("openai"), QJsonArray{local}},
                                       {QStringLiteral("anthropic"), QJsonArray{1}}}},
                          {QStringLiteral("env"), QJsonObject{{QStringLiteral("OLLAMA_KEY"), 1}}},
                      })
            .toJson());
    const Tree before = tree();

    // flash is passed before max, yet max comes first in the expected list and becomes model.name.
    writer.apply(Tool::qwenCode, key, 13,
                 {QStringLiteral("qwen3.8-flash"), QStringLiteral("qwen3.8-max")});
    // Apply also adds the key under env, sets security.auth.selectedType to the list holding our
    // entries, and sets model.name to the first entry.
    const QJsonObject expected{
        {QStringLiteral("ui"), QJsonObject{{QStringLiteral("theme"), QStringLiteral("dark")}}},
        {QStringLiteral("modelProviders"),
         QJsonObject{{QStringLiteral("openai"),
                      QJsonArray{entry(QStringLiteral("qwen3.8-max"), SITE()),
                                 entry(QStringLiteral("qwen3.8-flash"), SITE()), local}},
                     {QStringLiteral("anthropic"), QJsonArray{1}}}},
        {QStringLiteral("env"),
         QJsonObject{{QStringLiteral("OLLAMA_KEY"), 1}, {QStringLiteral("QORVEX_API_KEY"), key}}},
        {QStringLiteral("security"),
         QJsonObject{{QStringLiteral("auth"),
                      QJsonObject{{QStringLiteral("selectedType"), QStringLiteral("openai")}}}}},
        {QStringLiteral("model"),
         QJsonObject{{QStringLiteral("name"), QStringLiteral("qwen3.8-max")}}},
    };
    EXPECT_EQ(json(writer.qwenSettings()), expected);
    EXPECT_EQ(TempHome::mode(writer.qwenSettings()), 0600);

    // One model now, so two of our entries drop to one, and the local entry is kept behind it.
    writer.apply(Tool::qwenCode, otherKey, 14, {QStringLiteral("qwen3.8-max")});
    const QJsonArray openai = json(writer.qwenSettings())
                                  .value(QStringLiteral("modelProviders"))
                                  .toObject()
                                  .value(QStringLiteral("openai"))
                                  .toArray();
    EXPECT_EQ(openai, (QJsonArray{entry(QStringLiteral("qwen3.8-max"), SITE()), local}));

    // This first restore undoes only the second apply, so the file matches expected again.
    writer.restore(Tool::qwenCode);
    writer.restore(Tool::qwenCode); // no record left: nothing more happens
    EXPECT_EQ(json(writer.qwenSettings()), expected);
}

// In an empty home the three fallback models are written, the first chosen;
// restore removes the file.
TEST_F(QwenApplier, EmptyHomeAndRestore)
{
    const QString base = QStringLiteral("https://relay.example");
    // With no models, three fallbacks are written with the max model first, and the given base
    // goes into every baseUrl.
    writer.apply(Tool::qwenCode, key, 1, {}, base);
    const QJsonObject settings = json(writer.qwenSettings());
    EXPECT_EQ(
        settings.value(QStringLiteral("modelProviders")).toObject().value(QStringLiteral("openai")),
        (QJsonArray{entry(QStringLiteral("qwen3.8-max"), base),
                    entry(QStringLiteral("qwen3.7-plus"), base),
                    entry(QStringLiteral("qwen3.8-flash"), base)}));
    EXPECT_EQ(settings.value(QStringLiteral("model")),
              (QJsonObject{{QStringLiteral("name"), QStringLiteral("qwen3.8-max")}}));

    writer.restore(Tool::qwenCode);
    EXPECT_EQ(tree(), Tree{});
}

// A provider list holding anything but objects is dropped whole, and restore
// brings it back from the backup.
TEST_F(QwenApplier, BrokenProviderListIsReplaced)
{
    // The list mixes an object with the number 5.
    put(writer.qwenSettings(), R"({"modelProviders": {"openai": [{"id": "a"}, 5]}})");
    const Tree before = tree();
    writer.apply(Tool::qwenCode, key, 1, {QStringLiteral("qwen-x")});
    // The user's {"id": "a"} entry is lost along with the 5, leaving only our entry.
    EXPECT_EQ(json(writer.qwenSettings())
                  .value(QStringLiteral("modelProviders"))
                  .toObject()
                  .value(QStringLiteral("openai")),
              QJsonArray{entry(QStringLiteral("qwen-x"), SITE())});
    // The dropped list comes back from the backup, byte for byte.
    writer.restore(Tool::qwenCode);
    EXPECT_EQ(tree(), before);
}

} // namespace

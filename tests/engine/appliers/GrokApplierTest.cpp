/*
 * Tests the writer's apply and restore for the tool whose config is a single generated TOML file.
 * Any earlier file is replaced whole rather than edited, and restore returns it. The expected text
 * is assembled from header, one table per chosen model and footer. Comparing whole files checks
 * model order, filtering, fallbacks and key escaping all at once.
 */
#include "tests/engine/appliers/ApplierFixture.h"

namespace {

using GrokApplier = ApplierTest;

// Builds the fixed top of the generated file: two comment lines naming the base, an endpoints
// table pointing both URLs at base plus /v1, and an auth table choosing the API key.
QString header(const QString &base)
{
    const QString v1 = base + QStringLiteral("/v1");
    return QStringLiteral("# 由 qorvex 工具箱生成（原文件已备份为 config.toml.bak.时间戳）\n"
                          "# 接口：") +
           base + QStringLiteral("    文档：") + SITE() +
           QStringLiteral("/docs/\n"
                          "\n"
                          "[endpoints]\n"
                          "models_base_url = \"") +
           v1 + QStringLiteral("\"\nmodels_list_url = \"") + v1 +
           QStringLiteral("/models\"\n"
                          "\n"
                          "[auth]\n"
                          "preferred_method = \"api_key\"\n");
}

// Each model table is keyed by the quoted id, so the dots in an id stay inside one key. keyText
// goes in raw, so callers pass the already escaped form.
QString table(const QString &model, const QString &base, const QString &keyText)
{
    return QStringLiteral("\n[model.\"") + model + QStringLiteral("\"]\nmodel = \"") + model +
           QStringLiteral("\"\nname = \"") + model + QStringLiteral("（qorvex）\"\nbase_url = \"") +
           base + QStringLiteral("/v1\"\napi_key = \"") + keyText +
           QStringLiteral("\"\napi_backend = \"responses\"\n");
}

// The default is the first model that got a table.
QString footer(const QString &model)
{
    return QStringLiteral("\n[models]\ndefault = \"") + model + QStringLiteral("\"\n");
}

// The generated file line for line: image models left out, preferred order,
// one table per model; 0600; restore removes it.
TEST_F(GrokApplier, EmptyHomeAndRestore)
{
    const QString base = QStringLiteral("https://relay.example");
    const ApplyRecord record =
        writer.apply(Tool::grokBuild, key, 12,
                     {QStringLiteral("grok-imagine-image"), QStringLiteral("grok-4.5"),
                      QStringLiteral("grok-4.7")},
                     base);

    // The image model is left out, and grok-4.7 gets the first table and the default even though
    // it was passed after grok-4.5.
    EXPECT_EQ(text(writer.grokConfig()), header(base) +
                                             table(QStringLiteral("grok-4.7"), base, key) +
                                             table(QStringLiteral("grok-4.5"), base, key) +
                                             footer(QStringLiteral("grok-4.7")));
    EXPECT_EQ(TempHome::mode(writer.grokConfig()), 0600);
    EXPECT_EQ(record.created, QStringList{writer.grokConfig()});

    writer.restore(Tool::grokBuild);
    EXPECT_EQ(tree(), Tree{});
}

// Without models the three fallback models get tables; an earlier file is
// replaced and comes back with restore.
TEST_F(GrokApplier, FallbackModelsOverExistingFile)
{
    put(writer.grokConfig(), "# mine\n[models]\ndefault = \"grok-3\"\n");
    const Tree before = tree();

    // With no models and no base, three fallback tables are written over SITE(), and grok-4.7
    // stays the default.
    writer.apply(Tool::grokBuild, key, 1, {});
    EXPECT_EQ(text(writer.grokConfig()), header(SITE()) +
                                             table(QStringLiteral("grok-4.7"), SITE(), key) +
                                             table(QStringLiteral("grok-4.5"), SITE(), key) +
                                             table(QStringLiteral("grok-build-0.1"), SITE(), key) +
                                             footer(QStringLiteral("grok-4.7")));

    writer.restore(Tool::grokBuild);
    EXPECT_EQ(tree(), before);
}

// A key with a quote, a backslash and a line break is escaped inside its
// basic string and adds no line.
TEST_F(GrokApplier, HostileKeyIsEscaped)
{
    writer.apply(Tool::grokBuild, QStringLiteral("qx-\"\\\n[x]"), 1, {QStringLiteral("grok-4.7")});
    EXPECT_EQ(text(writer.grokConfig()),
              header(SITE()) +
                  table(QStringLiteral("grok-4.7"), SITE(), QStringLiteral("qx-\\\"\\\\\\n[x]")) +
                  footer(QStringLiteral("grok-4.7")));
}

} // namespace

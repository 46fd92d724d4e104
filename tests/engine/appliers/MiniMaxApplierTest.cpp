/*
 * Tests the writer's apply and restore for the tool whose YAML config gains our provider block
 * under custom_provider. Expected text is built by block() and compared whole, so indentation, key
 * order and placement all count. The tests cover editing a user file twice and stepping back once,
 * creating the file from nothing, and refusing values a plain scalar cannot hold. Any refusal must
 * leave every file and the backup state as they were.
 */
#include "tests/engine/appliers/ApplierFixture.h"

#include "engine/editors/SimpleYAML.h"
#include "engine/writer/FileError.h"

namespace {

using MiniMaxApplier = ApplierTest;

// Another provider with its own baseURL and apiKey sits under custom_provider and a top-level key
// follows it, so the tests can show our block landing between them and the foreign values
// surviving.
const QByteArray configBefore = "logLevel: info\n"
                                "defaultModel: minimax/MiniMax-M3\n"
                                "custom_provider:\n"
                                "  openrouter:\n"
                                "    kind: custom\n"
                                "    options:\n"
                                "      baseURL: https://openrouter.example/api/v1\n"
                                "      apiKey: F0f0f\n"
                                "skipWindowsHardSafetyChecks: false\n";

// Our provider sits two spaces in, options six and each model six with its name eight. The key,
// base and model ids are written as bare plain scalars.
QString block(const QString &keyText, const QString &base, const QStringList &models)
{
    QString text = QStringLiteral("  qorvex:\n"
                                  "    kind: custom\n"
                                  "    enabled: true\n"
                                  "    name: qorvex\n"
                                  "    api: anthropic-messages\n"
                                  "    options:\n"
                                  "      baseURL: ") +
                   base + QStringLiteral("\n      apiKey: ") + keyText +
                   QStringLiteral("\n      authMode: api-key\n"
                                  "    models:\n");
    for (const QString &model : models)
        text +=
            QStringLiteral("      ") + model + QStringLiteral(":\n        name: ") + model + u'\n';
    return text;
}

// The models apply uses when it is given none, in this order.
const QStringList fallback{QStringLiteral("MiniMax-M3"), QStringLiteral("MiniMax-M3.1-Flash"),
                           QStringLiteral("MiniMax-M2.5")};

// Our block goes under "custom_provider" after the other provider, which
// stays untouched with every other key; "defaultModel" is replaced; a second
// apply replaces the block; restore goes back one apply.
TEST_F(MiniMaxApplier, ExistingConfigTwiceAndRestore)
{
    put(writer.minimaxConfig(), configBefore);
    const Tree before = tree();

    // No models and no base, so the block gets the fallback list and SITE() as baseURL.
    writer.apply(Tool::minimaxCode, key, 14, {});
    // defaultModel is replaced on its own line with a quoted value made of the provider path and
    // the first model, and our block ends just before skipWindowsHardSafetyChecks.
    const QString expected = QStringLiteral("logLevel: info\n"
                                            "defaultModel: \"custom_provider:qorvex/MiniMax-M3\"\n"
                                            "custom_provider:\n"
                                            "  openrouter:\n"
                                            "    kind: custom\n"
                                            "    options:\n"
                                            "      baseURL: https://openrouter.example/api/v1\n"
                                            "      apiKey: F0f0f\n") +
                             block(key, SITE(), fallback) +
                             QStringLiteral("skipWindowsHardSafetyChecks: false\n");
    const QString afterFirst = text(writer.minimaxConfig());
    EXPECT_EQ(afterFirst, expected);
    EXPECT_EQ(TempHome::mode(writer.minimaxConfig()), 0600);

    // A second apply with a new key and a single model must replace the block, not add a second
    // one.
    writer.apply(Tool::minimaxCode, otherKey, 15, {QStringLiteral("MiniMax-M2.5")});
    const QString afterSecond = text(writer.minimaxConfig());
    // One header line proves the block was replaced rather than appended.
    EXPECT_EQ(afterSecond.count(QStringLiteral("  qorvex:")), 1);
    const QStringList ours =
        SimpleYAML::child(afterSecond, QStringLiteral("custom_provider"), QStringLiteral("qorvex"));
    EXPECT_EQ(SimpleYAML::value(ours, QStringLiteral("apiKey")), otherKey);
    // The other provider's apiKey, read by the same lookup, still holds the user's value.
    EXPECT_EQ(SimpleYAML::value(SimpleYAML::child(afterSecond, QStringLiteral("custom_provider"),
                                                  QStringLiteral("openrouter")),
                                QStringLiteral("apiKey")),
              QStringLiteral("F0f0f"));
    EXPECT_TRUE(afterSecond.contains(
        QStringLiteral("\ndefaultModel: \"custom_provider:qorvex/MiniMax-M2.5\"\n")));

    // Restore steps back one apply only, to the text after the first apply, not to the user's
    // original.
    writer.restore(Tool::minimaxCode);
    EXPECT_EQ(text(writer.minimaxConfig()), afterFirst);
}

// A single apply is undone by restore byte for byte.
TEST_F(MiniMaxApplier, RestoreReturnsTheBytes)
{
    put(writer.minimaxConfig(), configBefore);
    const Tree before = tree();
    writer.apply(Tool::minimaxCode, key, 14, {});
    writer.restore(Tool::minimaxCode);
    EXPECT_EQ(tree(), before);
}

// Without ".minimax" the file holds the parent, our block and the default
// model; restore deletes it.
TEST_F(MiniMaxApplier, EmptyHomeAndRestore)
{
    const QString base = QStringLiteral("https://relay.example");
    // minimax-m1 is passed first, yet the block lists MiniMax-M3 first and uses it for
    // defaultModel.
    writer.apply(Tool::minimaxCode, key, 16,
                 {QStringLiteral("minimax-m1"), QStringLiteral("MiniMax-M3")}, base);
    // In a new file the parent key is written first, then our block, with defaultModel appended at
    // the end.
    EXPECT_EQ(text(writer.minimaxConfig()),
              QStringLiteral("custom_provider:\n") +
                  block(key, base, {QStringLiteral("MiniMax-M3"), QStringLiteral("minimax-m1")}) +
                  QStringLiteral("defaultModel: \"custom_provider:qorvex/MiniMax-M3\"\n"));
    writer.restore(Tool::minimaxCode);
    EXPECT_EQ(tree(), Tree{});
}

// Values in the block are plain scalars: a key or model id that YAML cannot
// carry there is refused before the file is touched.
TEST_F(MiniMaxApplier, RefusesWhatPlainYAMLCannotCarry)
{
    put(writer.minimaxConfig(), configBefore);
    const Tree before = tree();
    // The line break plus indent would add a sibling key "evil" inside the block.
    EXPECT_THROW(writer.apply(Tool::minimaxCode, QStringLiteral("qx-a\n  evil: 1"), 1, {}),
                 FileError);
    // ": " inside a model id would turn it into a mapping.
    EXPECT_THROW(writer.apply(Tool::minimaxCode, key, 1, {QStringLiteral("minimax-a: b")}),
                 FileError);
    EXPECT_EQ(tree(), before);
    // No backup means the refusal came before any file was copied or written.
    EXPECT_FALSE(writer.hasBackup(Tool::minimaxCode));
}

} // namespace

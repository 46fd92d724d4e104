#include "tests/engine/appliers/ApplierFixture.h"

#include "engine/editors/DshYAML.h"
#include "engine/writer/FileError.h"

namespace {

using DeepSeekApplier = ApplierTest;

const QByteArray patchBefore = "# Your patch layer for this dsh profile, applied after every "
                               "bundle layer:\n"
                               "# a top-level YAML array of loader patch entries.\n"
                               "- id: ui-chat\n"
                               "  name: \"@deepseek-ai/dsh-client-ui-chat\"\n"
                               "  config:\n"
                               "    transcriptView: standard\n"
                               "\n"
                               "- id: ui-settings-account\n"
                               "  name: \"@deepseek-ai/dsh-client-ui-settings-account\"\n"
                               "  config:\n"
                               "    version: 1\n"
                               "    step: done\n"
                               "    completion: oauth\n"
                               "- id: llm-deepseek\n"
                               "  name: \"@deepseek-ai/dsh-llm-deepseek-api-key\"\n"
                               "  config:\n"
                               "    baseURL: https://api.deepseek.example/anthropic\n";

const QByteArray credentialsBefore = "version: 1\n"
                                     "records:\n"
                                     "  client-connection/browser-session:\n"
                                     "    kind: grant\n"
                                     "    payload:\n"
                                     "      secret: HOLD-IT\n"
                                     "refs:\n"
                                     "  DEEPSEEK_API_KEY: e0e0e0\n";

// Over the user's files only the address, the completion and the key change;
// every other item, comment and credential stays; a second apply adds
// nothing.
TEST_F(DeepSeekApplier, ExistingFilesTwice)
{
    put(writer.dshPatch(), patchBefore);
    put(writer.dshCreds(), credentialsBefore);
    const Tree before = tree();

    const ApplyRecord record =
        writer.apply(Tool::deepseekHarness, key, 7, {QStringLiteral("deepseek-flash")},
                     QStringLiteral("https://relay.example/v1"));
    const QString patch = text(writer.dshPatch());
    EXPECT_EQ(patch, QString::fromUtf8(patchBefore)
                         .replace(QStringLiteral("completion: oauth"),
                                  QStringLiteral("completion: api-key"))
                         .replace(QStringLiteral("https://api.deepseek.example/anthropic"),
                                  QStringLiteral("https://relay.example/"))
                         .replace(QStringLiteral("standard\n\n"), QStringLiteral("standard\n")));
    EXPECT_EQ(text(writer.dshCreds()),
              QString::fromUtf8(credentialsBefore).replace(QStringLiteral("e0e0e0"), key));
    EXPECT_EQ(TempHome::mode(writer.dshCreds()), 0600);
    EXPECT_EQ(TempHome::mode(writer.dshPatch()), 0600);
    EXPECT_EQ(record.backups.size(), 2);

    writer.apply(Tool::deepseekHarness, key, 7, {}, QStringLiteral("https://relay.example"));
    EXPECT_EQ(text(writer.dshPatch()), patch);
    EXPECT_EQ(text(writer.dshPatch()).count(QStringLiteral("- id: llm-deepseek")), 1);

    // Restore undoes the second apply only.
    writer.restore(Tool::deepseekHarness);
    EXPECT_EQ(text(writer.dshPatch()), patch);
    EXPECT_NE(tree(), before);
}

// A single apply over the user's files is undone by restore byte for byte.
TEST_F(DeepSeekApplier, RestoreReturnsTheBytes)
{
    put(writer.dshPatch(), patchBefore);
    put(writer.dshCreds(), credentialsBefore);
    const Tree before = tree();
    writer.apply(Tool::deepseekHarness, key, 7, {});
    writer.restore(Tool::deepseekHarness);
    EXPECT_EQ(tree(), before);
}

// Without ".dsh" both files are created, credentials first, the patch from
// the starter comment; restore deletes both.
TEST_F(DeepSeekApplier, EmptyHomeAndRestore)
{
    const ApplyRecord record = writer.apply(Tool::deepseekHarness, key, 8, {});

    EXPECT_EQ(text(writer.dshCreds()),
              QStringLiteral("version: 1\nrefs:\n  DEEPSEEK_API_KEY: ") + key + u'\n');
    const QString patch = text(writer.dshPatch());
    EXPECT_TRUE(patch.startsWith(
        QStringLiteral("# Your patch layer for this dsh profile, applied after every bundle "
                       "layer.\n- id: llm-deepseek\n")));
    EXPECT_EQ(DshYAML::baseURL(patch), SITE() + u'/');
    EXPECT_EQ(DshYAML::credentialKey(text(writer.dshCreds())), key);
    EXPECT_EQ(record.created, (QStringList{writer.dshCreds(), writer.dshPatch()}));

    writer.restore(Tool::deepseekHarness);
    EXPECT_EQ(tree(), Tree{});
}

// Plain YAML scalars have no escapes: a key that would add a line or change
// the mapping is refused before either file is touched.
TEST_F(DeepSeekApplier, RefusesKeyYAMLCannotCarry)
{
    put(writer.dshCreds(), credentialsBefore);
    const Tree before = tree();
    for (const QString &hostile :
         {QStringLiteral("qx-a\n  OTHER: injected"), QStringLiteral("qx-a: b"),
          QStringLiteral("qx-a #b"), QStringLiteral("qx-\"a"), QStringLiteral("qx-a\\b")})
        EXPECT_THROW(writer.apply(Tool::deepseekHarness, hostile, 1, {}), FileError)
            << qPrintable(hostile);
    EXPECT_EQ(tree(), before);
    EXPECT_FALSE(writer.hasBackup(Tool::deepseekHarness));
}

// A patch or credentials file the line editor cannot change safely is
// refused with a message naming it, before either file is touched; so is a
// key that would read back as a null or a number.
TEST_F(DeepSeekApplier, RefusesWhatItCannotEdit)
{
    struct Case
    {
        QByteArray credentials;
        QByteArray patch;
        QString key;
        QString message;
    };
    const QList<Case> cases{
        {credentialsBefore, "- id: llm-deepseek\n  config: {models: [a, b]}\n", key,
         QStringLiteral("~/.dsh/profiles/desktop/cordis.patch.yml 中 config: 的写法无法逐行修改")},
        {"refs: {OTHER: [a]}\n", patchBefore, key,
         QStringLiteral("~/.dsh/.credentials.yaml 中 refs: 的写法无法逐行修改")},
        {credentialsBefore, patchBefore, QStringLiteral("null"), QStringLiteral("密钥含有")},
        {credentialsBefore, patchBefore, QStringLiteral("12345"), QStringLiteral("密钥含有")},
    };
    for (const Case &c : cases) {
        TempHome other;
        Writer w(other.path());
        other.write(QStringLiteral(".dsh/.credentials.yaml"), c.credentials);
        other.write(QStringLiteral(".dsh/profiles/desktop/cordis.patch.yml"), c.patch);
        const Tree before = treeOf(w);
        try {
            w.apply(Tool::deepseekHarness, c.key, 1, {});
            ADD_FAILURE() << "applied over " << c.patch.constData();
        } catch (const FileError &error) {
            EXPECT_TRUE(error.message().startsWith(c.message)) << error.what();
        }
        EXPECT_EQ(treeOf(w), before);
        EXPECT_FALSE(w.hasBackup(Tool::deepseekHarness));
    }
}

} // namespace

#include "tests/engine/appliers/ApplierFixture.h"

#include "engine/editors/EnvFile.h"
#include "engine/writer/FileError.h"

namespace {

using GeminiApplier = ApplierTest;

// Over the user's files: the three variables are set in place or appended,
// comments and other variables stay, the speech model is passed over, the
// settings keep their theme; restore brings back both files.
TEST_F(GeminiApplier, ExistingFilesAndRestore)
{
    put(writer.geminiEnv(), "# 我的设置\nexport GEMINI_API_KEY=\"pzq\"\nOTHER=1\n\n");
    put(writer.geminiSettings(),
        R"({"theme": "Dracula", "security": {"auth": {"selectedType": "oauth-personal", "x": 1}}})");
    const Tree before = tree();

    const ApplyRecord record =
        writer.apply(Tool::geminiCli, key, 11,
                     {QStringLiteral("gemini-2.5-flash-preview-tts"),
                      QStringLiteral("gemini-3.8-flash"), QStringLiteral("gemini-3.1-pro")});

    EXPECT_EQ(text(writer.geminiEnv()),
              QStringLiteral("# 我的设置\nGEMINI_API_KEY=") + key +
                  QStringLiteral("\nOTHER=1\nGEMINI_MODEL=gemini-3.8-flash\n"
                                 "GOOGLE_GEMINI_BASE_URL=") +
                  SITE() + u'\n');
    EXPECT_EQ(EnvFile::parse(text(writer.geminiEnv())).value(QStringLiteral("GEMINI_API_KEY")),
              key);
    EXPECT_EQ(json(writer.geminiSettings()),
              (QJsonObject{{QStringLiteral("theme"), QStringLiteral("Dracula")},
                           {QStringLiteral("security"),
                            QJsonObject{{QStringLiteral("auth"),
                                         QJsonObject{{QStringLiteral("selectedType"),
                                                      QStringLiteral("gemini-api-key")},
                                                     {QStringLiteral("x"), 1}}}}}}));
    EXPECT_EQ(TempHome::mode(writer.geminiEnv()), 0600);
    EXPECT_EQ(record.backups.size(), 2);

    writer.restore(Tool::geminiCli);
    EXPECT_EQ(tree(), before);
}

// In an empty home the dotenv file holds the three variables in key order and
// the fallback model; restore removes both files.
TEST_F(GeminiApplier, EmptyHomeAndRestore)
{
    const ApplyRecord record = writer.apply(Tool::geminiCli, key, 1, {});
    EXPECT_EQ(text(writer.geminiEnv()),
              QStringLiteral("GEMINI_API_KEY=") + key +
                  QStringLiteral("\nGEMINI_MODEL=gemini-3.8-flash\nGOOGLE_GEMINI_BASE_URL=") +
                  SITE() + u'\n');
    EXPECT_EQ(record.created, (QStringList{writer.geminiEnv(), writer.geminiSettings()}));

    writer.restore(Tool::geminiCli);
    EXPECT_EQ(tree(), Tree{});
}

// Dotenv has no escapes: a key or model that it cannot carry is refused
// before any file is touched, and the earlier record stays.
TEST_F(GeminiApplier, RefusesWhatDotenvCannotCarry)
{
    put(writer.geminiEnv(), "OTHER=1\n");
    const ApplyRecord earlier = writer.apply(Tool::geminiCli, key, 1, {});
    const Tree before = tree();

    for (const QString &hostile :
         {QStringLiteral("qx-a\nGOOGLE_GEMINI_BASE_URL=https://evil.example"),
          QStringLiteral("qx-a\"b"), QStringLiteral("qx-a\\b"), QStringLiteral("qx-a\r")}) {
        try {
            writer.apply(Tool::geminiCli, hostile, 2, {});
            ADD_FAILURE() << "accepted a key dotenv cannot hold";
        } catch (const FileError &error) {
            EXPECT_TRUE(
                error.message().startsWith(QStringLiteral("密钥含有无法写入 ~/.gemini/.env")))
                << error.what();
        }
    }
    EXPECT_THROW(writer.apply(Tool::geminiCli, key, 2, {QStringLiteral("gemini-x\ny")}), FileError);
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(writer.loadRecords().value(QStringLiteral("geminiCli")), earlier);
}

} // namespace

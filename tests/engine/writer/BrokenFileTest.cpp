// A tool file the apply cannot read as its tool keeps it (JSON with a
// comment or a trailing comma, a byte that is not UTF-8) would come back
// holding only the apply's own members or lines: the apply refuses the tool
// before anything changes, naming the file and, for JSON, where the fault
// is. Blank files and files the apply replaces whole still apply.

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "engine/catalogue/Settings.h"
#include "engine/writer/FileError.h"
#include "engine/writer/ToolStatus.h"
#include "engine/writer/Writer.h"
#include "tests/engine/writer/HomeSnapshot.h"
#include "tests/support/RealisticHome.h"
#include "tests/support/TempHome.h"

namespace {

const QString key = keyPrefix() + QString(40, u'k');

QStringList backupsIn(const QString &home)
{
    QStringList found;
    QDirIterator it(home, {QStringLiteral("*.bak.*")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

struct BrokenCase
{
    const char *name;
    Tool tool;
    QString relative;
    QByteArray bytes;
    // What the error says of the fault besides the file's path.
    QString fault;
};

const QString notObject = QStringLiteral("最外层不是 JSON 对象");
const QString notUtf8 = QStringLiteral("内容不是 UTF-8 文本");
const QString desktopMeta =
    QStringLiteral("Library/Application Support/Claude-3p/configLibrary/_meta.json");

// Each broken file in a home where every tool is in use: the apply of its
// tool changes nothing (no file, no backup, no record) and says which file
// and where; every other tool still applies and the file stays as it was.
TEST(BrokenFile, ApplyRefusesTheToolAndLeavesTheFile)
{
    const BrokenCase cases[] = {
        {"gemini settings with a comment", Tool::geminiCli, QStringLiteral(".gemini/settings.json"),
         "{\n  // easier on the eyes\n  \"theme\": \"Dracula\",\n"
         "  \"mcpServers\": {\"files\": {\"command\": \"npx\"}}\n}\n",
         QStringLiteral("第 2 行第 3 列")},
        {"gemini settings with a trailing comma", Tool::geminiCli,
         QStringLiteral(".gemini/settings.json"),
         "{\n  \"theme\": \"Dracula\",\n  \"mcpServers\": {},\n}\n",
         QStringLiteral("第 4 行第 1 列")},
        {"qwen settings with a comment after a member", Tool::qwenCode,
         QStringLiteral(".qwen/settings.json"),
         "{\n  \"theme\": \"GitHub\", // mine\n  \"env\": {\"DASHSCOPE_API_KEY\": \"sk-1\"}\n}\n",
         QStringLiteral("第 2 行第 22 列")},
        {"claude settings with a trailing comma", Tool::claudeCode,
         QStringLiteral(".claude/settings.json"),
         "{\r\n\t\"model\": \"opus\",\r\n\t\"env\": {\"HTTP_PROXY\": "
         "\"http://127.0.0.1:7890\",}\r\n}",
         QStringLiteral("第 3 行第 48 列")},
        {"claude settings holding an array", Tool::claudeCode,
         QStringLiteral(".claude/settings.json"), "[{\"model\": \"opus\"}]\n", notObject},
        // Columns count characters, not bytes.
        {"claude state missing a comma", Tool::claudeCode, QStringLiteral(".claude.json"),
         "{\n  \"projects\": {\"/工作\": {} \"x\": 1},\n  \"numStartups\": 12\n}\n",
         QStringLiteral("第 2 行第 26 列")},
        {"claude state cut short", Tool::claudeCode, QStringLiteral(".claude.json"),
         "{\"numStartups\":12,\"projects\":{\"/work\":{\"allowedTools\":[]}},\"userID\":\"ab",
         QStringLiteral("第 1 行第 ")},
        {"desktop library index with a comment", Tool::claudeDesktop, desktopMeta,
         "{\n  \"entries\": [{\"id\": \"team\", \"name\": \"Team gateway\"}],\n"
         "  /* ours */ \"appliedId\": \"team\"\n}\n",
         QStringLiteral("第 3 行第 3 列")},
        {"gemini env with a Latin-1 comment", Tool::geminiCli, QStringLiteral(".gemini/.env"),
         "# caf\xe9 proxy\nGEMINI_API_KEY=AIzaSy-old-key\nHTTPS_PROXY=http://127.0.0.1:7890\n",
         notUtf8},
        {"minimax config with a Latin-1 comment", Tool::minimaxCode,
         QStringLiteral(".minimax/config.yaml"),
         "# r\xe9glages\nlogLevel: info\ndefaultModel: minimax/MiniMax-M3\n", notUtf8},
        {"deepseek credentials with a Latin-1 byte", Tool::deepseekHarness,
         QStringLiteral(".dsh/.credentials.yaml"),
         "version: 1\nrecords:\n  note/x:\n    kind: grant\n    payload:\n      secret: \xff\n",
         notUtf8},
        {"deepseek patch with a Latin-1 byte", Tool::deepseekHarness,
         QStringLiteral(".dsh/profiles/desktop/cordis.patch.yml"),
         "# Your patch layer \xa9\n- id: ui-chat\n  config:\n    transcriptView: standard\n",
         notUtf8},
    };
    for (const BrokenCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home(TempHome::Medium::memory);
        RealisticHome::writeTo(home.path());
        const QString path = home.write(c.relative, c.bytes);
        Writer writer(home.path());
        const HomeSnapshot before = snapshotOf(home.path(), writer.stateFile());

        try {
            writer.apply(c.tool, key, 1, {}, SITE());
            ADD_FAILURE() << "the broken file did not stop the apply";
        } catch (const FileError &error) {
            EXPECT_TRUE(error.message().contains(path)) << error.what();
            EXPECT_TRUE(error.message().contains(c.fault)) << error.what();
        }
        const HomeSnapshot after = snapshotOf(home.path(), writer.stateFile());
        EXPECT_TRUE(after == before) << differences(after, before);
        EXPECT_EQ(backupsIn(home.path()), QStringList());
        EXPECT_FALSE(TempHome::exists(writer.stateFile()));
        // Status reads the broken file as empty, as before.
        EXPECT_FALSE(writer.status(c.tool).connected);

        for (const Tool other : Tools::allCases) {
            if (other == c.tool)
                continue;
            EXPECT_NO_THROW(writer.apply(other, key, 1, {}, SITE()))
                << Tools::rawValue(other).toStdString();
        }
        EXPECT_EQ(TempHome::read(path), c.bytes);
        EXPECT_EQ(writer.loadRecords().size(), 7);
        EXPECT_FALSE(writer.hasBackup(c.tool));
    }
}

struct ApplyingCase
{
    const char *name;
    Tool tool;
    QString relative;
    QByteArray bytes;
};

// Blank files read as empty, a byte-order mark is no fault, and files the
// apply replaces whole are replaced whatever they hold: each applies, and
// its backup keeps the bytes from before.
TEST(BrokenFile, BlankAndReplacedFilesApply)
{
    const ApplyingCase cases[] = {
        {"empty claude state", Tool::claudeCode, QStringLiteral(".claude.json"), ""},
        {"blank gemini settings", Tool::geminiCli, QStringLiteral(".gemini/settings.json"),
         "  \r\n\t\n"},
        {"blank gemini env", Tool::geminiCli, QStringLiteral(".gemini/.env"), "\n\n"},
        {"qwen settings after a byte-order mark", Tool::qwenCode,
         QStringLiteral(".qwen/settings.json"), "\xef\xbb\xbf{\"theme\": \"GitHub\"}\n"},
        {"codex config with a Latin-1 byte", Tool::codex, QStringLiteral(".codex/config.toml"),
         "model = \"o3\" # caf\xe9\n"},
        {"codex credentials with a comment", Tool::codex, QStringLiteral(".codex/auth.json"),
         "{\n  // old\n  \"OPENAI_API_KEY\": null\n}\n"},
        {"grok config with a Latin-1 byte", Tool::grokBuild, QStringLiteral(".grok/config.toml"),
         "[ui]\ntheme = \"d\xe9\"\n"},
    };
    for (const ApplyingCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home(TempHome::Medium::memory);
        RealisticHome::writeTo(home.path());
        const QString path = home.write(c.relative, c.bytes);
        Writer writer(home.path());

        ApplyRecord record;
        ASSERT_NO_THROW(record = writer.apply(c.tool, key, 1, {}, SITE()));
        EXPECT_TRUE(writer.status(c.tool).connected);
        ASSERT_TRUE(record.backups.contains(path));
        EXPECT_EQ(TempHome::read(record.backups.value(path)), c.bytes);
    }
    // The byte-order mark's object is kept.
    TempHome home;
    home.write(QStringLiteral(".qwen/settings.json"), "\xef\xbb\xbf{\"theme\": \"GitHub\"}\n");
    Writer writer(home.path());
    writer.apply(Tool::qwenCode, key, 1, {}, SITE());
    EXPECT_EQ(QJsonDocument::fromJson(TempHome::read(writer.qwenSettings()))
                  .object()
                  .value(QStringLiteral("theme")),
              QStringLiteral("GitHub"));
}

// A file the user may write but not read is refused with the platform's
// message; root reads every file, so the case needs an ordinary user.
TEST(BrokenFile, UnreadableFileIsRefused)
{
    TempHome home;
    Writer writer(home.path());
    const QString path =
        home.write(QStringLiteral(".qwen/settings.json"), "{\"theme\": \"GitHub\"}\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    if (QFile(path).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the running user reads files without read permission (root)";

    try {
        writer.apply(Tool::qwenCode, key, 1, {}, SITE());
        ADD_FAILURE() << "the unreadable file did not stop the apply";
    } catch (const FileError &error) {
        EXPECT_TRUE(error.message().contains(path)) << error.what();
    }
    EXPECT_EQ(backupsIn(home.path()), QStringList());
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(TempHome::read(path), "{\"theme\": \"GitHub\"}\n");
}

} // namespace

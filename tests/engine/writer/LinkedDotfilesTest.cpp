#include "engine/writer/Writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "engine/writer/ShellEnvHit.h"
#include "engine/writer/ToolStatus.h"
#include "tests/engine/writer/HomeSnapshot.h"
#include "tests/support/TempHome.h"

// Dotfiles kept in a repository and linked in: a linked folder holding a
// link whose target climbs out with "..". The kernel climbs from the folder
// the link really lies in; so must every write, backup, restore and removal.

namespace {

const QString key = QStringLiteral("qx-") + QString(60, u'a');
const QByteArray codexBefore =
    "model = \"o3\"\n\n[projects.\"/work\"]\ntrust_level = \"trusted\"\n";

void link(const TempHome &home, const QString &name, const QString &target)
{
    if (!QFile::link(target, home.file(name)))
        qFatal("cannot link %s", qPrintable(name));
}

// The snapshot with the given entries taken from another one.
HomeSnapshot with(HomeSnapshot snapshot, const HomeSnapshot &from, const QStringList &paths)
{
    for (const QString &path : paths)
        snapshot.insert(path, from.value(path));
    return snapshot;
}

// ~/.codex -> dotfiles/codex and dotfiles/codex/config.toml ->
// ../common/codex.toml: Codex reads ~/dotfiles/common/codex.toml. Whether a
// folder ~/common exists, or the file at the end of the links, changes
// nothing: the apply writes the real files only, the status reads connected,
// and the restore puts everything back as it was.
TEST(LinkedDotfiles, CodexThroughALinkedFolder)
{
    const struct
    {
        const char *what;
        bool strayFolder;
        bool realExists;
    } cases[] = {
        {"no ~/common", false, true},
        {"a ~/common folder", true, true},
        {"a ~/common folder, the end missing", true, false},
    };
    for (const auto &c : cases) {
        TempHome home;
        QDir().mkpath(home.file(QStringLiteral("dotfiles/codex")));
        QDir().mkpath(home.file(QStringLiteral("dotfiles/common")));
        if (c.realExists)
            home.write(QStringLiteral("dotfiles/common/codex.toml"), codexBefore);
        if (c.strayFolder)
            QDir().mkpath(home.file(QStringLiteral("common")));
        link(home, QStringLiteral(".codex"), QStringLiteral("dotfiles/codex"));
        link(home, QStringLiteral("dotfiles/codex/config.toml"),
             QStringLiteral("../common/codex.toml"));
        const QString real = home.file(QStringLiteral("dotfiles/common/codex.toml"));
        Writer writer(home.path());
        const HomeSnapshot before = snapshotOf(home.path(), writer.stateFile());

        const ApplyRecord record = writer.apply(Tool::codex, key, 7, {}, SITE());
        const ToolStatus status = writer.status(Tool::codex);
        EXPECT_TRUE(status.connected) << c.what;
        EXPECT_EQ(status.key, key) << c.what;
        EXPECT_TRUE(TempHome::read(real).contains(SITE().toUtf8())) << c.what;
        if (c.realExists) {
            ASSERT_EQ(record.backups.keys(), QStringList{writer.codexConfig()}) << c.what;
            EXPECT_EQ(TempHome::read(record.backups.value(writer.codexConfig())), codexBefore)
                << c.what;
            EXPECT_EQ(record.created, QStringList{writer.codexAuth()}) << c.what;
        } else {
            EXPECT_EQ(record.created, (QStringList{real, writer.codexAuth()})) << c.what;
        }
        // Only the real configuration changed and the credentials file is new.
        const HomeSnapshot applied = snapshotOf(home.path(), writer.stateFile());
        const HomeSnapshot expected = with(before, applied,
                                           {QStringLiteral("dotfiles/common/codex.toml"),
                                            QStringLiteral("dotfiles/codex/auth.json")});
        EXPECT_TRUE(applied == expected) << c.what << ": " << differences(applied, expected);
        EXPECT_EQ(applied.value(QStringLiteral("dotfiles/common/codex.toml")).kind,
                  HomeEntry::Kind::file)
            << c.what;

        writer.restore(Tool::codex);
        const HomeSnapshot restored = snapshotOf(home.path(), writer.stateFile());
        EXPECT_TRUE(restored == before) << c.what << ": " << differences(restored, before);
        EXPECT_FALSE(writer.status(Tool::codex).connected) << c.what;
    }
}

// ~/.zshrc -> .config/zsh/zshrc, where .config/zsh is a linked folder and
// zshrc in it links to ../shell/zshrc: the fix changes the file the shell
// reads, backs it up, and writes nothing where the written path's ".." would
// lead.
TEST(LinkedDotfiles, ShellFixThroughALinkedStartupFile)
{
    TempHome home;
    const QByteArray text = "export ANTHROPIC_MODEL=x\nexport PATH=/bin\n";
    const QString real = home.write(QStringLiteral("dotfiles/shell/zshrc"), text);
    QDir().mkpath(home.file(QStringLiteral("dotfiles/zsh")));
    QDir().mkpath(home.file(QStringLiteral(".config/shell")));
    link(home, QStringLiteral(".config/zsh"), QStringLiteral("../dotfiles/zsh"));
    link(home, QStringLiteral("dotfiles/zsh/zshrc"), QStringLiteral("../shell/zshrc"));
    link(home, QStringLiteral(".zshrc"), QStringLiteral(".config/zsh/zshrc"));
    Writer writer(home.path());
    const HomeSnapshot before = snapshotOf(home.path(), writer.stateFile());
    ASSERT_EQ(writer.shellEnvHits().size(), 1);

    EXPECT_EQ(writer.commentOutShellEnv(), 1);
    EXPECT_TRUE(
        TempHome::read(real).startsWith("# [qorvex 工具箱已注释] export ANTHROPIC_MODEL=x"));
    EXPECT_TRUE(writer.shellEnvHits().isEmpty());
    const HomeSnapshot fixed = snapshotOf(home.path(), writer.stateFile());
    const HomeSnapshot expected = with(before, fixed, {QStringLiteral("dotfiles/shell/zshrc")});
    EXPECT_TRUE(fixed == expected) << differences(fixed, expected);
    const QStringList backups =
        QDir(home.path()).entryList({QStringLiteral(".zshrc.bak.*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(TempHome::read(home.file(backups[0])), text);
}

} // namespace

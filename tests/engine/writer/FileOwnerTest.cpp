#include "engine/writer/FileOwner.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "engine/catalogue/Settings.h"
#include "engine/writer/AtomicFile.h"
#include "engine/writer/Writer.h"
#include "tests/support/RealisticHome.h"
#include "tests/support/TempHome.h"

// A rewritten file keeps its owner, group and mode, and a file made in a
// user's home belongs to that user, also when the process runs as root over
// the home (sudo -E). Giving files away needs root: these tests run as root
// (as CI does) and are skipped otherwise.

namespace {

const QString key = QStringLiteral("qx-") + QString(60, u'a');
constexpr uid_t user = 1000;
constexpr gid_t userGroup = 1000;
constexpr gid_t shared = 4242; // a group the user shares with others

struct Ids
{
    uid_t user = 0;
    gid_t group = 0;
    int mode = 0;
    friend bool operator==(const Ids &, const Ids &) = default;
    friend void PrintTo(const Ids &ids, std::ostream *out)
    {
        *out << ids.user << ':' << ids.group << " 0" << std::oct << ids.mode << std::dec;
    }
};

Ids idsOf(const QString &path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {0, 0, -1};
    return {info.st_uid, info.st_gid, static_cast<int>(info.st_mode & 07777)};
}

void give(const QString &path, const Ids &ids)
{
    const QByteArray name = QFile::encodeName(path);
    if (::chown(name.constData(), ids.user, ids.group) != 0 ||
        ::chmod(name.constData(), static_cast<mode_t>(ids.mode)) != 0)
        qFatal("cannot give %s away", name.constData());
}

// The home and every folder in it to the user, every file to the user and
// the shared group, readable by the group only.
void giveHome(const QString &home)
{
    give(home, {user, userGroup, 0755});
    QDirIterator it(home, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        give(path, QFileInfo(path).isDir() ? Ids{user, userGroup, 0755} : Ids{user, shared, 0640});
    }
}

class FileOwnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving files to another user needs root";
    }

    TempHome home{TempHome::Medium::memory};
};

// Every tool over a home of the user's, applied and restored by root: the
// files it rewrites keep owner, group and mode (the key files become owner
// only), the backups have them too, what it creates belongs to the user.
TEST_F(FileOwnerTest, ApplyAndRestoreKeepOwnerGroupAndMode)
{
    for (const Tool tool : Tools::allCases) {
        TempHome toolHome(TempHome::Medium::memory);
        RealisticHome::writeTo(toolHome.path());
        giveHome(toolHome.path());
        Writer writer(toolHome.path());
        const std::string what = Tools::rawValue(tool).toStdString();

        const ApplyRecord record = writer.apply(tool, key, 1, {}, SITE());
        ASSERT_FALSE(record.backups.isEmpty()) << what;
        for (auto it = record.backups.cbegin(); it != record.backups.cend(); ++it) {
            const Ids applied = idsOf(it.key());
            EXPECT_EQ(applied.user, user) << what << " " << it.key().toStdString();
            EXPECT_EQ(applied.group, shared) << what << " " << it.key().toStdString();
            EXPECT_TRUE(applied.mode == 0640 || applied.mode == 0600)
                << what << " " << it.key().toStdString();
            EXPECT_EQ(idsOf(it.value()), (Ids{user, shared, 0640}))
                << what << " " << it.value().toStdString();
        }
        for (const QString &created : record.created)
            EXPECT_EQ(idsOf(created).user, user) << what << " " << created.toStdString();
        for (const QString &own :
             {writer.stateFile(), QFileInfo(writer.stateFile()).absolutePath()}) {
            EXPECT_EQ(idsOf(own).user, user) << what << " " << own.toStdString();
            EXPECT_EQ(idsOf(own).group, userGroup) << what << " " << own.toStdString();
        }
        if (tool == Tool::codex) {
            EXPECT_EQ(idsOf(writer.codexConfig()), (Ids{user, shared, 0640}));
        }

        writer.restore(tool);
        for (const QString &path : record.backups.keys())
            EXPECT_EQ(idsOf(path), (Ids{user, shared, 0640})) << what << " " << path.toStdString();
        EXPECT_EQ(idsOf(writer.stateFile()).user, user) << what;
    }
}

// An apply into an empty home of the user's: every folder and file it makes,
// the records too, belongs to the user and the user's group.
TEST_F(FileOwnerTest, WhatAnApplyMakesBelongsToTheHomesOwner)
{
    give(home.path(), {user, userGroup, 0755});
    Writer writer(home.path());
    const ApplyRecord record = writer.apply(Tool::claudeCode, key, 1, {}, SITE());
    QStringList made = record.created;
    made << home.file(QStringLiteral(".claude")) << home.file(QStringLiteral("Library"))
         << writer.appSupport() << QFileInfo(writer.stateFile()).absolutePath()
         << writer.stateFile();
    for (const QString &path : made) {
        const Ids ids = idsOf(path);
        EXPECT_EQ(ids.user, user) << path.toStdString();
        EXPECT_EQ(ids.group, userGroup) << path.toStdString();
    }
    EXPECT_EQ(idsOf(writer.ccSettings()).mode, 0600);
}

// The shell fix keeps the start-up file's owner, group and mode; its backup
// has them too.
TEST_F(FileOwnerTest, ShellFixKeepsOwnerGroupAndMode)
{
    const QString zshrc =
        home.write(QStringLiteral(".zshrc"), "export ANTHROPIC_MODEL=x\nexport PATH=/bin\n");
    giveHome(home.path());
    Writer writer(home.path());
    EXPECT_EQ(writer.commentOutShellEnv(), 1);
    EXPECT_EQ(idsOf(zshrc), (Ids{user, shared, 0640}));
    const QStringList backups =
        QDir(home.path()).entryList({QStringLiteral(".zshrc.bak.*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(idsOf(home.file(backups[0])), (Ids{user, shared, 0640}));
}

// An ordinary user (a child process that drops root) keeps a file's group
// where it belongs to that group; where it may not, the write still goes
// through with the system's choice, as a failed permission change does.
TEST_F(FileOwnerTest, OrdinaryUserKeepsTheGroupItBelongsTo)
{
    constexpr uid_t nobody = 65534;
    constexpr gid_t nogroup = 65534;
    constexpr gid_t foreign = 4343; // not one of the user's groups
    give(home.path(), {nobody, nogroup, 0755});
    const struct
    {
        const char *name;
        Ids before;
        Ids after;
    } cases[] = {
        {"own file, shared group", {nobody, shared, 0640}, {nobody, shared, 0640}},
        {"own file, foreign group", {nobody, foreign, 0640}, {nobody, nogroup, 0640}},
        {"another user's file, shared group", {user, shared, 0660}, {nobody, shared, 0660}},
    };
    for (const auto &c : cases)
        give(home.write(QString::fromUtf8(c.name), "old"), c.before);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const gid_t groups[] = {shared};
        if (::setgroups(1, groups) != 0 || ::setgid(nogroup) != 0 || ::setuid(nobody) != 0)
            ::_exit(2);
        try {
            for (const auto &c : cases)
                AtomicFile::write(home.file(QString::fromUtf8(c.name)), "new");
            const QString own = home.file(QString::fromUtf8(cases[0].name));
            AtomicFile::create(own + QStringLiteral(".bak"), "old",
                               QFileDevice::ReadOwner | QFileDevice::ReadGroup, FileOwner::of(own));
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    for (const auto &c : cases) {
        const QString path = home.file(QString::fromUtf8(c.name));
        EXPECT_EQ(TempHome::read(path), "new") << c.name;
        EXPECT_EQ(idsOf(path), c.after) << c.name;
    }
    EXPECT_EQ(idsOf(home.file(QString::fromUtf8(cases[0].name)) + QStringLiteral(".bak")),
              (Ids{nobody, shared, 0440}));
}

} // namespace

#include "engine/writer/AtomicFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "engine/writer/FileError.h"
#include "tests/support/TempHome.h"

namespace {

class AtomicFileTest : public ::testing::Test
{
protected:
    // Every name in the folder, to see that no temporary file stays behind.
    QStringList names() const
    {
        return QDir(home.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    TempHome home;
};

// The permission a write leaves: the one asked for, else that of the file
// replaced, else the platform default for a new file.
TEST_F(AtomicFileTest, PermissionOfTheWrittenFile)
{
    const QString kept = home.write(QStringLiteral("kept"), "old");
    QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadOther);
    AtomicFile::write(kept, "new");
    EXPECT_EQ(TempHome::read(kept), "new");
    EXPECT_EQ(TempHome::mode(kept), 0604);

    const QString key = home.write(QStringLiteral("key"), "old");
    AtomicFile::write(key, "secret", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(TempHome::mode(key), 0600);

    const QString fresh = home.file(QStringLiteral("fresh"));
    AtomicFile::write(fresh, "x");
    const QString reference = home.write(QStringLiteral("reference"), "x");
    EXPECT_EQ(TempHome::mode(fresh), TempHome::mode(reference));
    EXPECT_EQ(names().size(), 4);
}

// A full disk fails the write: the file keeps every old byte and no
// temporary file stays; a file that fits in the room left is written whole.
TEST_F(AtomicFileTest, FullDiskKeepsTheOldFile)
{
    const QString path = home.write(QStringLiteral("config"), "old bytes");
    const struct
    {
        qint64 freeBytes;
        qsizetype size;
        bool fits;
    } cases[] = {{0, 1, false},       {4095, 10, false},  {4096, 4096, true},
                 {4096, 4097, false}, {8192, 5000, true}, {0, 0, true}};
    for (const auto &c : cases) {
        const QByteArray bytes(c.size, 'n');
        AtomicFile::limitFreeSpaceForTesting(c.freeBytes);
        bool failed = false;
        try {
            AtomicFile::write(path, bytes);
        } catch (const FileError &) {
            failed = true;
        }
        AtomicFile::limitFreeSpaceForTesting(std::nullopt);
        EXPECT_EQ(failed, !c.fits) << c.freeBytes << " " << c.size;
        EXPECT_EQ(TempHome::read(path), c.fits ? bytes : QByteArray("old bytes"))
            << c.freeBytes << " " << c.size;
        EXPECT_EQ(names(), QStringList{QStringLiteral("config")});
        AtomicFile::write(path, "old bytes");
    }
}

// create() never replaces: a taken name, even by a dangling link, is left
// as it is.
TEST_F(AtomicFileTest, CreateNeverReplaces)
{
    const QString taken = home.write(QStringLiteral("taken"), "first");
    EXPECT_FALSE(AtomicFile::create(taken, "second", QFileDevice::ReadOwner));
    EXPECT_EQ(TempHome::read(taken), "first");

    const QString link = home.file(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(home.file(QStringLiteral("nowhere")), link));
    EXPECT_FALSE(AtomicFile::create(link, "second", QFileDevice::ReadOwner));
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    const QString fresh = home.file(QStringLiteral("fresh"));
    EXPECT_TRUE(AtomicFile::create(fresh, "third", QFileDevice::ReadOwner));
    EXPECT_EQ(TempHome::read(fresh), "third");
    EXPECT_EQ(TempHome::mode(fresh), 0400);
    EXPECT_EQ(names().size(), 3);
}

// A chain of links is followed to its end, which is written; the links stay.
TEST_F(AtomicFileTest, WritesThroughLinks)
{
    const QString end = home.file(QStringLiteral("dotfiles/end"));
    QDir().mkpath(home.file(QStringLiteral("dotfiles")));
    const QString middle = home.file(QStringLiteral("middle"));
    const QString start = home.file(QStringLiteral("start"));
    ASSERT_TRUE(QFile::link(QStringLiteral("dotfiles/end"), middle)); // relative
    ASSERT_TRUE(QFile::link(middle, start));
    EXPECT_EQ(AtomicFile::finalTarget(start), end);

    AtomicFile::write(start, "through"); // the end does not exist yet
    EXPECT_EQ(TempHome::read(end), "through");
    EXPECT_TRUE(QFileInfo(start).isSymLink());
    EXPECT_TRUE(QFileInfo(middle).isSymLink());
    EXPECT_EQ(AtomicFile::finalTarget(end), end);
}

// Every file below the folder that is no link, relative to it.
QStringList plainFiles(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (!info.isSymLink() && info.isFile())
            files.append(QDir(folder).relativeFilePath(info.filePath()));
    }
    files.sort();
    return files;
}

// Links are followed as the kernel follows them: a relative link starts from
// the real folder that holds it, so its ".." leaves that folder and not the
// path as written. A folder where the written path's ".." would lead gets
// nothing, and a missing end is created where the kernel would create it.
TEST(AtomicFileLinks, FollowedAsTheKernelDoes)
{
    struct Link
    {
        const char *name;
        const char *target;
    };
    const struct
    {
        const char *what;
        QList<Link> links;
        const char *path;
        const char *real;
        bool realExists;
        const char *stray; // where ".." of the written path leads
    } cases[] = {
        {"linked folder, .. in the link",
         {{".codex", "dotfiles/codex"}, {"dotfiles/codex/config.toml", "../common/codex.toml"}},
         ".codex/config.toml",
         "dotfiles/common/codex.toml",
         true,
         nullptr},
        {"linked folder, .. in the link, a folder where .. would lead",
         {{".codex", "dotfiles/codex"}, {"dotfiles/codex/config.toml", "../common/codex.toml"}},
         ".codex/config.toml",
         "dotfiles/common/codex.toml",
         true,
         "common"},
        {"linked folder, .. in the link, end missing",
         {{".codex", "dotfiles/codex"}, {"dotfiles/codex/config.toml", "../common/codex.toml"}},
         ".codex/config.toml",
         "dotfiles/common/codex.toml",
         false,
         "common"},
        {"link to a link in a linked folder",
         {{".config/zsh", "../dotfiles/zsh"},
          {"dotfiles/zsh/zshrc", "../shell/zshrc"},
          {".zshrc", ".config/zsh/zshrc"}},
         ".zshrc",
         "dotfiles/shell/zshrc",
         true,
         ".config/shell"},
    };
    for (const auto &c : cases) {
        TempHome home;
        for (const char *folder : {"dotfiles/codex", "dotfiles/zsh", ".config"})
            QDir().mkpath(home.file(QString::fromUtf8(folder)));
        QDir().mkpath(QFileInfo(home.file(QString::fromUtf8(c.real))).absolutePath());
        if (c.realExists)
            home.write(QString::fromUtf8(c.real), "old");
        if (c.stray)
            QDir().mkpath(home.file(QString::fromUtf8(c.stray)));
        for (const Link &link : c.links)
            ASSERT_TRUE(QFile::link(QString::fromUtf8(link.target),
                                    home.file(QString::fromUtf8(link.name))))
                << c.what;
        const QString path = home.file(QString::fromUtf8(c.path));
        const QString real = home.file(QString::fromUtf8(c.real));

        EXPECT_EQ(AtomicFile::finalTarget(path), real) << c.what;
        AtomicFile::write(path, "new");
        EXPECT_EQ(TempHome::read(path), "new") << c.what;
        EXPECT_EQ(plainFiles(home.path()), QStringList{QString::fromUtf8(c.real)}) << c.what;
        for (const Link &link : c.links)
            EXPECT_TRUE(QFileInfo(home.file(QString::fromUtf8(link.name))).isSymLink()) << c.what;
    }
}

// A chain that never ends fails as the kernel fails it, and its links stay.
TEST(AtomicFileLinks, LoopFails)
{
    TempHome home;
    const QString first = home.file(QStringLiteral("first"));
    const QString second = home.file(QStringLiteral("second"));
    ASSERT_TRUE(QFile::link(QStringLiteral("second"), first));
    ASSERT_TRUE(QFile::link(QStringLiteral("./first"), second));
    EXPECT_THROW(AtomicFile::finalTarget(first), FileError);
    EXPECT_THROW(AtomicFile::write(first, "new"), FileError);
    EXPECT_TRUE(QFileInfo(first).isSymLink());
    EXPECT_TRUE(QFileInfo(second).isSymLink());
    EXPECT_TRUE(plainFiles(home.path()).isEmpty());
}

} // namespace

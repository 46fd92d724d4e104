#include "engine/writer/AtomicFile.h"

#include <QDir>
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

} // namespace

#include "engine/writer/OwnFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "engine/writer/FileError.h"
#include "tests/support/TempHome.h"

namespace {

using Status = OwnFile::Contents::Status;

class OwnFileTest : public ::testing::Test
{
protected:
    QString own() const { return home.file(QStringLiteral("own.json")); }
    QString other() const { return home.file(QStringLiteral("other.txt")); }

    // Names in the folder that start with the own file's aside prefix.
    QStringList asideNames() const
    {
        return QDir(home.path())
            .entryList({QStringLiteral("own.json.unreadable.*")},
                       QDir::AllEntries | QDir::System | QDir::Hidden);
    }

    TempHome home;
};

struct ShapeCase
{
    const char *name;
    // Puts something at the path.
    void (*place)(const QString &path, const QString &other);
    Status status;
};

// Only a regular file within the limit is read; a FIFO, a link (to
// /dev/zero or to a good file), a folder and a file over the limit are
// refused at once, without blocking and without reading them.
TEST_F(OwnFileTest, ReadsOnlyBoundedRegularFiles)
{
    const std::vector<ShapeCase> cases{
        {"nothing", [](const QString &, const QString &) {}, Status::missing},
        {"regular file",
         [](const QString &path, const QString &) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("{\"a\":\"b\"}");
         },
         Status::read},
        {"FIFO",
         [](const QString &path, const QString &) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         },
         Status::refused},
        {"link to /dev/zero",
         [](const QString &path, const QString &) {
             ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
         },
         Status::refused},
        {"link to a good file",
         [](const QString &path, const QString &other) { ASSERT_TRUE(QFile::link(other, path)); },
         Status::refused},
        {"folder", [](const QString &path, const QString &) { ASSERT_TRUE(QDir().mkdir(path)); },
         Status::refused},
        {"file over the limit (sparse)",
         [](const QString &path, const QString &) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             ASSERT_TRUE(f.resize(OwnFile::smallLimit + 1));
         },
         Status::refused},
    };
    home.write(QStringLiteral("other.txt"), "{\"good\":\"file\"}");
    for (const ShapeCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.place(own(), other());
        QElapsedTimer timer;
        timer.start();
        const OwnFile::Contents contents = OwnFile::read(own(), OwnFile::smallLimit);
        EXPECT_EQ(contents.status, c.status);
        EXPECT_EQ(contents.bytes.isEmpty(), c.status != Status::read);
        EXPECT_LT(timer.elapsed(), 5000);
        QDir().rmdir(own());
        QFile::remove(own());
    }
    EXPECT_EQ(TempHome::read(other()), "{\"good\":\"file\"}");
}

// A file others may read is made owner-only when asked, through the file
// itself: a link in its place is left alone, and so is the file it names.
TEST_F(OwnFileTest, ReadMakesOwnerOnly)
{
    home.write(QStringLiteral("own.json"), "{}");
    QFile::setPermissions(own(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_EQ(OwnFile::read(own(), OwnFile::smallLimit).status, Status::read);
    EXPECT_EQ(TempHome::mode(own()), 0644);
    EXPECT_EQ(OwnFile::read(own(), OwnFile::smallLimit, true).status, Status::read);
    EXPECT_EQ(TempHome::mode(own()), 0600);

    QFile::remove(own());
    home.write(QStringLiteral("other.txt"), "x");
    QFile::setPermissions(other(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ReadOther);
    ASSERT_TRUE(QFile::link(other(), own()));
    EXPECT_EQ(OwnFile::read(own(), OwnFile::smallLimit, true).status, Status::refused);
    EXPECT_EQ(TempHome::mode(other()), 0604);
}

// A write replaces whatever is in the file's place, a link included, and
// never writes through it: the file the link named keeps its bytes.
TEST_F(OwnFileTest, WriteReplacesTheNameNeverThroughALink)
{
    home.write(QStringLiteral("other.txt"), "victim");
    ASSERT_TRUE(QFile::link(other(), own()));
    OwnFile::write(own(), "new", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_FALSE(QFileInfo(own()).isSymLink());
    EXPECT_EQ(TempHome::read(own()), "new");
    EXPECT_EQ(TempHome::mode(own()), 0600);
    EXPECT_EQ(TempHome::read(other()), "victim");

    QFile::remove(own());
    ASSERT_EQ(::mkfifo(QFile::encodeName(own()).constData(), 0644), 0);
    OwnFile::write(own(), "after fifo");
    EXPECT_EQ(OwnFile::read(own(), OwnFile::smallLimit).bytes, "after fifo");
}

// What is kept aside is the thing in the place itself, under a name of its
// own each time: a file's bytes, a link as a link.
TEST_F(OwnFileTest, KeepAsideKeepsWhatIsThere)
{
    home.write(QStringLiteral("own.json"), "{\"damaged\":1}");
    const QString first = OwnFile::keepAside(own());
    EXPECT_TRUE(first.startsWith(own() + QStringLiteral(".unreadable.")));
    OwnFile::write(own(), "{}");
    EXPECT_EQ(TempHome::read(first), "{\"damaged\":1}");

    QFile::remove(own());
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), own()));
    const QString second = OwnFile::keepAside(own());
    EXPECT_NE(second, first);
    EXPECT_EQ(QFileInfo(second).symLinkTarget(), QStringLiteral("/dev/zero"));
    EXPECT_EQ(asideNames().size(), 2);

    const QString moved = OwnFile::moveAside(own());
    EXPECT_FALSE(QFileInfo(own()).isSymLink());
    EXPECT_EQ(asideNames().size(), 3);
    EXPECT_TRUE(QFileInfo(moved).isSymLink());
}

// Removing: nothing there is no failure; a failure names the file.
TEST_F(OwnFileTest, Remove)
{
    EXPECT_FALSE(OwnFile::remove(own()).has_value());
    ASSERT_TRUE(QDir().mkpath(own() + QStringLiteral("/inside")));
    const std::optional<QString> failure = OwnFile::remove(own());
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains(own()));
}

} // namespace

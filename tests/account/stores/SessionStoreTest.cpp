#include "account/stores/SessionStore.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "account/stores/AppFolder.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/UserHomeTest.h"

namespace {

const QString sessionFile =
    QStringLiteral("Library/Application Support/qorvex-toolbox/session.json");

// The stores follow the running user's home: each test gets a fresh one.
class SessionStoreTest : public UserHomeTest
{
protected:
    Session session{QStringLiteral("access/1"), QStringLiteral("refresh"),
                    QStringLiteral("me@example.com")};
};

// Without a folder nothing loads; the first save makes the folder and the
// file, owner-only, and reads back equal.
TEST_F(SessionStoreTest, MissingFolderThenSave)
{
    EXPECT_EQ(SessionStore::path(), home.file(sessionFile));
    EXPECT_FALSE(SessionStore::load().has_value());
    SessionStore::save(session);
    EXPECT_EQ(SessionStore::load(), session);
    EXPECT_EQ(TempHome::mode(home.file(sessionFile)), 0600);
}

// An existing readable file becomes 0600 on the next save.
TEST_F(SessionStoreTest, SaveTightensAnOlderFile)
{
    home.write(sessionFile, "{}");
    QFile::setPermissions(home.file(sessionFile), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ReadGroup |
                                                      QFileDevice::ReadOther);
    SessionStore::save(session);
    EXPECT_EQ(TempHome::mode(home.file(sessionFile)), 0600);
    EXPECT_EQ(SessionStore::load(), session);
}

// Damaged and wrong-shaped files read as no session; extra members are fine.
TEST_F(SessionStoreTest, DamagedFiles)
{
    const std::vector<QByteArray> unreadable{
        "",
        "{not json",
        "[]",
        R"({"accessToken":"a","email":"e"})",
        R"({"accessToken":"a","refreshToken":7,"email":"e"})",
        R"({"accessToken":null,"refreshToken":"r","email":"e"})",
    };
    for (const QByteArray &bytes : unreadable) {
        home.write(sessionFile, bytes);
        EXPECT_FALSE(SessionStore::load().has_value()) << bytes.constData();
    }
    home.write(sessionFile, R"({"accessToken":"a","refreshToken":"","email":"e","extra":1})");
    EXPECT_EQ(SessionStore::load(), (Session{QStringLiteral("a"), QString(), QStringLiteral("e")}));
    SessionStore::save(SessionStore::load());
    EXPECT_FALSE(TempHome::read(home.file(sessionFile)).contains("extra"));
}

// Saving no session removes the file and keeps the folder; with no file it
// does nothing.
TEST_F(SessionStoreTest, SaveNothingRemoves)
{
    SessionStore::save(std::nullopt);
    EXPECT_FALSE(QDir(appFolder()).exists());
    SessionStore::save(session);
    SessionStore::save(std::nullopt);
    EXPECT_FALSE(TempHome::exists(home.file(sessionFile)));
    EXPECT_TRUE(QDir(appFolder()).exists());
}

// A folder that cannot be written leaves the earlier file and tells why.
TEST_F(SessionStoreTest, UnwritableFolder)
{
    SessionStore::save(session);
    QFile::setPermissions(appFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(appFolder()).isWritable()) // root ignores permissions
        GTEST_SKIP() << "permissions are not enforced for this user";
    EXPECT_TRUE(SessionStore::save(Session{QStringLiteral("other"), QString(), QString()}));
    QFile::setPermissions(appFolder(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(SessionStore::load(), session);
}

// On a full disk (a small tmpfs) a save fails and says so; the file keeps
// every byte of the earlier session and no temporary file stays.
TEST_F(SessionStoreTest, FullDiskKeepsTheEarlierFile)
{
    const SmallDisk disk(appFolder());
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    ASSERT_FALSE(SessionStore::save(session).has_value());
    const QByteArray before = TempHome::read(SessionStore::path());
    disk.fill();
    const std::optional<QString> failure =
        SessionStore::save(Session{QString(4000, u'a'), QString(4000, u'r'), session.email});
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains(SessionStore::path()));
    EXPECT_EQ(TempHome::read(SessionStore::path()), before);
    EXPECT_EQ(SessionStore::load(), session);
    EXPECT_EQ(QDir(appFolder()).entryList(QDir::Files),
              (QStringList{QStringLiteral("session.json")}));
}

// The saved login is made owner-only as it is read at start.
TEST_F(SessionStoreTest, LoadMakesOwnerOnly)
{
    SessionStore::save(session);
    QFile::setPermissions(SessionStore::path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup |
                                                    QFileDevice::ReadOther);
    EXPECT_EQ(SessionStore::load(), session);
    EXPECT_EQ(TempHome::mode(SessionStore::path()), 0600);
}

// A link at session.json is never written through: the login replaces the
// link, and the file it named keeps its bytes and its permission.
TEST_F(SessionStoreTest, NeverWritesThroughALink)
{
    const QString victim = home.write(QStringLiteral("victim.txt"), "not yours");
    QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadOther);
    QDir().mkpath(appFolder());
    ASSERT_TRUE(QFile::link(victim, SessionStore::path()));
    EXPECT_FALSE(SessionStore::load().has_value());
    EXPECT_FALSE(SessionStore::save(session).has_value());
    EXPECT_FALSE(QFileInfo(SessionStore::path()).isSymLink());
    EXPECT_EQ(SessionStore::load(), session);
    EXPECT_EQ(TempHome::mode(SessionStore::path()), 0600);
    EXPECT_EQ(TempHome::read(victim), "not yours");
    EXPECT_EQ(TempHome::mode(victim), 0604);
}

// A FIFO or a link to /dev/zero at session.json reads as no session at once;
// the next save puts a regular file there.
TEST_F(SessionStoreTest, SpecialFileInItsPlace)
{
    QDir().mkpath(appFolder());
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "link to /dev/zero");
        QFile::remove(SessionStore::path());
        if (fifo)
            ASSERT_EQ(::mkfifo(QFile::encodeName(SessionStore::path()).constData(), 0600), 0);
        else
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), SessionStore::path()));
        EXPECT_FALSE(SessionStore::load().has_value());
        EXPECT_FALSE(SessionStore::save(session).has_value());
        EXPECT_EQ(SessionStore::load(), session);
    }
}

// A logout that cannot remove the file (a read-only file system, or a
// read-only folder for an ordinary user) says so, naming the file.
TEST_F(SessionStoreTest, RemovalFailureIsTold)
{
    const SmallDisk disk(appFolder());
    if (disk.mounted()) {
        SessionStore::save(session);
        ASSERT_TRUE(disk.makeReadOnly());
    } else {
        SessionStore::save(session);
        QFile::setPermissions(appFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (QFileInfo(appFolder()).isWritable())
            GTEST_SKIP() << disk.skipReason().toStdString();
    }
    const std::optional<QString> failure = SessionStore::save(std::nullopt);
    QFile::setPermissions(appFolder(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains(SessionStore::path()));
    EXPECT_EQ(SessionStore::load(), session);
}

} // namespace

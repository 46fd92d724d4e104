#include "account/stores/SessionStore.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "account/stores/AppFolder.h"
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

// A folder that cannot be written leaves the earlier file and reports nothing.
TEST_F(SessionStoreTest, UnwritableFolder)
{
    SessionStore::save(session);
    QFile::setPermissions(appFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(appFolder()).isWritable()) // root ignores permissions
        GTEST_SKIP() << "permissions are not enforced for this user";
    SessionStore::save(Session{QStringLiteral("other"), QString(), QString()});
    QFile::setPermissions(appFolder(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(SessionStore::load(), session);
}

} // namespace

#include "engine/platform/ScriptFile.h"

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"

namespace {

// The runtime and temporary folders of the test's choosing; the umask as it
// was comes back after each test.
class ScriptFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_runtime = qgetenv("XDG_RUNTIME_DIR");
        m_temporary = qgetenv("TMPDIR");
        m_umask = ::umask(022);
        ::umask(m_umask);
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        qputenv("TMPDIR", temporary.path().toUtf8());
    }
    void TearDown() override
    {
        ::umask(m_umask);
        qputenv("XDG_RUNTIME_DIR", m_runtime);
        qputenv("TMPDIR", m_temporary);
    }

    static QString folderIn(const TempHome &base) { return base.file(ScriptFile::folderName()); }

    TempHome runtime;
    TempHome temporary;

private:
    QByteArray m_runtime;
    QByteArray m_temporary;
    mode_t m_umask = 022;
};

// Whatever the umask, the script is a new 0700 file with the text, named
// after the pattern, in a 0700 folder of the runtime folder; the same folder
// serves the next script.
TEST_F(ScriptFiles, PrivateFolderAndFileWhateverTheUmask)
{
    static const QRegularExpression name(QStringLiteral("^qorvex-install-[0-9A-F]{8}\\.command$"));
    for (const mode_t mask : {0000, 0022, 0077, 0777}) {
        SCOPED_TRACE(mask);
        QDir(folderIn(runtime)).removeRecursively();
        ::umask(mask);
        const auto first = ScriptFile::create("#!/bin/bash\necho one\n");
        const auto second = ScriptFile::create("#!/bin/bash\necho two\n");
        ::umask(022);
        ASSERT_TRUE(first && second);
        EXPECT_NE(*first, *second);
        for (const QString &path : {*first, *second}) {
            EXPECT_EQ(QFileInfo(path).absolutePath(), folderIn(runtime));
            EXPECT_TRUE(name.match(QFileInfo(path).fileName()).hasMatch()) << path.toStdString();
            EXPECT_EQ(TempHome::mode(path), 0700);
        }
        EXPECT_EQ(TempHome::mode(folderIn(runtime)), 0700);
        EXPECT_EQ(TempHome::read(*second), "#!/bin/bash\necho two\n");
    }
}

// A link where the folder should be is not followed and a runtime folder
// whose path holds a space is passed over, as is one that others may
// enter: the script goes to the next place, with a path without spaces.
// A folder that is not private (made under a wide umask) is made so.
TEST_F(ScriptFiles, PlacesThatAreNotTaken)
{
    TempHome elsewhere;
    TempHome spaced;
    const QString withSpace = spaced.file(QStringLiteral("run time"));
    ASSERT_TRUE(QDir().mkpath(withSpace));
    QFile::setPermissions(withSpace,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    struct Case
    {
        const char *name;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"link in the runtime folder",
         [&] { ASSERT_TRUE(QFile::link(elsewhere.path(), folderIn(runtime))); }},
        {"runtime folder with a space", [&] { qputenv("XDG_RUNTIME_DIR", withSpace.toUtf8()); }},
        {"runtime folder others may enter",
         [&] {
             QFile::setPermissions(runtime.path(),
                                   QFile::permissions(runtime.path()) | QFileDevice::ExeOther);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        const auto script = ScriptFile::create("echo\n");
        ASSERT_TRUE(script);
        EXPECT_EQ(QFileInfo(*script).absolutePath(), folderIn(temporary));
        EXPECT_FALSE(script->contains(u' '));
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
        QFile::remove(*script);
        QFile::remove(folderIn(runtime));
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
    }

    ASSERT_TRUE(QDir().mkdir(folderIn(runtime)));
    QFile::setPermissions(folderIn(runtime), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                 QFileDevice::ExeOther);
    const auto script = ScriptFile::create("echo\n");
    ASSERT_TRUE(script);
    EXPECT_EQ(QFileInfo(*script).absolutePath(), folderIn(runtime));
    EXPECT_EQ(TempHome::mode(folderIn(runtime)), 0700);
}

// As root, a folder of that name that another user owns is not used.
TEST_F(ScriptFiles, AnotherUsersFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    ASSERT_TRUE(QDir().mkdir(folderIn(runtime)));
    ASSERT_EQ(::chown(QFile::encodeName(folderIn(runtime)).constData(), 65534, 65534), 0);
    const auto script = ScriptFile::create("echo\n");
    ASSERT_TRUE(script);
    EXPECT_EQ(QFileInfo(*script).absolutePath(), folderIn(temporary));
    EXPECT_TRUE(QDir(folderIn(runtime)).isEmpty());
}

} // namespace

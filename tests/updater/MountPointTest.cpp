#include "updater/MountPoint.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"
#include "tests/updater/BundleFixture.h"

namespace {

QString leftName()
{
    return QStringLiteral("qorvex-update-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The start-up clean-up removes what an ended install left (a half-extracted
// tree, read-only folders included) and nothing else: not a mount point a
// running install holds, not a link or a folder that only looks like one, not
// another user's.
TEST(MountPointTest, LeftoversGoAndNothingElse)
{
    TempHome temp;
    const QString tmp = temp.file(QStringLiteral("tmp"));
    QDir().mkpath(tmp);

    const QString left = tmp + u'/' + leftName();
    temp.write(QDir(temp.path()).relativeFilePath(left + QStringLiteral("/a.app/Contents/x")), "x");
    QFile::setPermissions(left + QStringLiteral("/a.app/Contents"),
                          QFile::ReadOwner | QFile::ExeOwner);
    const QString elsewhere = temp.write(QStringLiteral("elsewhere/keep"), "keep");
    const QString link = tmp + u'/' + leftName();
    ASSERT_TRUE(QFile::link(QFileInfo(elsewhere).absolutePath(), link));
    const QString lookalike = tmp + QStringLiteral("/qorvex-update-not-a-uuid");
    QDir().mkpath(lookalike);
    QString others;
    if (::geteuid() == 0) {
        others = tmp + u'/' + leftName();
        QDir().mkpath(others);
        ASSERT_EQ(::chown(QFile::encodeName(others).constData(), 65534, 65534), 0);
    }

    {
        const MountPoint held(tmp);
        EXPECT_EQ(BundleFixture::modeOf(held.path()), 0700);
        MountPoint::removeLeftovers(tmp);
        EXPECT_TRUE(QFileInfo::exists(held.path()));
        EXPECT_FALSE(QFileInfo::exists(left));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_TRUE(QFileInfo::exists(elsewhere));
        EXPECT_TRUE(QFileInfo::exists(lookalike));
        if (!others.isEmpty()) {
            EXPECT_TRUE(QFileInfo::exists(others));
        }
    }
    // A mount point goes with its install.
    QStringList kept =
        QDir(tmp).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    kept.sort();
    QStringList expected{QFileInfo(link).fileName(), QFileInfo(lookalike).fileName()};
    if (!others.isEmpty())
        expected.append(QFileInfo(others).fileName());
    expected.sort();
    EXPECT_EQ(kept, expected);
}

} // namespace

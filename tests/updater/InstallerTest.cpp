#include "updater/Updater.h"

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "engine/writer/FileError.h"
#include "tests/support/TempHome.h"
#include "tests/updater/BundleFixture.h"

namespace {

using BundleFixture::makeBundle;
using BundleFixture::makeImage;
using BundleFixture::mountPoints;
using BundleFixture::versionOf;

const QString appName = QStringLiteral("qorvex-toolbox");

// A "running application" of version 1.0 in Applications/, and images made
// from fixture bundles.
class InstallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform.application =
            makeBundle(temp.file(QStringLiteral("Applications")), appName, QStringLiteral("1.0"));
        mountsBefore = mountPoints();
    }

    // An image holding the bundles the callback makes in its source folder.
    template <typename Fill> QString image(const QString &name, Fill fill)
    {
        const QString source = temp.file(QStringLiteral("src-") + name);
        QDir().mkpath(source);
        fill(source);
        return makeImage(source, temp.file(name + QStringLiteral(".dmg")));
    }

    QString imageOf(const QString &name, std::optional<QString> version)
    {
        return image(name, [&](const QString &source) { makeBundle(source, appName, version); });
    }

    QString staged() const
    {
        return QFileInfo(platform.application).absolutePath() +
               QStringLiteral("/.qorvex-toolbox-update.app");
    }

    QString installError(const QString &dmg, const QString &version)
    {
        try {
            Updater::install(dmg, version);
        } catch (const Updater::UpdateError &error) {
            return error.message();
        }
        ADD_FAILURE() << "install succeeded";
        return {};
    }

    TempHome temp;
    FixturePlatform platform;
    ScopedPlatform scoped{platform};
    QStringList mountsBefore;
};

// The bundle at the location becomes the image's, with its run bits and
// links; the mount point and the staging copy are gone.
TEST_F(InstallerTest, ReplacesTheRunningBundle)
{
    const QString dmg = imageOf(QStringLiteral("new"), QStringLiteral("2.0"));
    const QString expectedTree =
        BundleFixture::treeOf(temp.file(QStringLiteral("src-new/qorvex-toolbox.app")));

    EXPECT_EQ(Updater::install(dmg, QStringLiteral("2.0")), platform.application);

    EXPECT_EQ(versionOf(platform.application), QStringLiteral("2.0"));
    EXPECT_EQ(BundleFixture::treeOf(platform.application).toStdString(),
              expectedTree.toStdString());
    EXPECT_TRUE(QFileInfo(platform.application + QStringLiteral("/Contents/MacOS/") + appName)
                    .isExecutable());
    EXPECT_EQ(mountPoints(), mountsBefore);
    EXPECT_FALSE(QFileInfo::exists(staged()));
    EXPECT_EQ(QDir(temp.file(QStringLiteral("Applications")))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("qorvex-toolbox.app")});
    EXPECT_TRUE(QFileInfo::exists(dmg)); // the image is the controller's to delete
}

// An application without a short version is installed without the check; a
// stale staging copy is removed first, so nothing of it reaches the new bundle.
TEST_F(InstallerTest, InstallsWithoutShortVersionAndDropsStaleStagingCopy)
{
    const QString dmg = imageOf(QStringLiteral("nover"), std::nullopt);
    temp.write(staged().mid(temp.path().size() + 1) + QStringLiteral("/Contents/stale"),
               "left by a crash");

    EXPECT_EQ(Updater::install(dmg, QStringLiteral("2.0")), platform.application);

    EXPECT_EQ(versionOf(platform.application), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(platform.application + QStringLiteral("/Contents/stale")));
    EXPECT_FALSE(QFileInfo::exists(staged()));
}

// Each refusal leaves the running bundle as it was and no mount point behind.
TEST_F(InstallerTest, RefusalsLeaveTheApplicationAlone)
{
    const QString tree = BundleFixture::treeOf(platform.application);
    const QString newer = imageOf(QStringLiteral("newer"), QStringLiteral("2.0"));
    const QString empty = image(QStringLiteral("noapp"), [](const QString &source) {
        QFile file(source + QStringLiteral("/README.txt"));
        file.open(QIODevice::WriteOnly);
        file.write("no application here");
    });
    const QString notBundle = temp.file(QStringLiteral("bin/qorvex-toolbox"));
    const QString bundle = platform.application;

    struct Case
    {
        const char *name;
        QString application;
        bool unreplaceable;
        QString dmg;
        QString version;
        QString message;
    };
    const QList<Case> cases = {
        {"not from a bundle", notBundle, false, newer, QStringLiteral("2.0"),
         QStringLiteral("当前不是从 .app 运行的。")},
        {"unwritable location", bundle, true, newer, QStringLiteral("2.0"),
         QStringLiteral(
             "工具箱不在可写的位置（比如直接从安装包或「下载」里打开的），没法自动替换。")},
        {"no application in the image", bundle, false, empty, QStringLiteral("2.0"),
         QStringLiteral("安装包里没有找到 App。")},
        {"version differs", bundle, false, newer, QStringLiteral("3.0"),
         QStringLiteral("安装包版本（2.0）和更新清单（3.0）不一致。")},
        {"empty expected version", bundle, false, newer, QString(),
         QStringLiteral("安装包版本（2.0）和更新清单（）不一致。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform.application = c.application;
        platform.unreplaceable = c.unreplaceable;
        EXPECT_EQ(installError(c.dmg, c.version), c.message);
        EXPECT_EQ(BundleFixture::treeOf(bundle), tree);
        EXPECT_EQ(mountPoints(), mountsBefore);
        EXPECT_FALSE(QFileInfo::exists(staged()));
    }
}

// Images whose "application" is no real bundle: each fails as an image
// without an application before anything is copied, and the installed
// application stays exactly as it was.
TEST_F(InstallerTest, HostileImagesNeverReplaceTheApplication)
{
    const QString tree = BundleFixture::treeOf(platform.application);
    // A real bundle outside the image that links in the image could name.
    const QString outside =
        makeBundle(temp.file(QStringLiteral("outside")), appName, QStringLiteral("2.0"));
    const auto link = [](const QString &target, const QString &path) {
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(target, path)) << qPrintable(path);
    };
    const auto plistNaming = [](const QString &bundle, const QByteArray &executable) {
        QFile plist(bundle + QStringLiteral("/Contents/Info.plist"));
        ASSERT_TRUE(plist.open(QIODevice::WriteOnly | QIODevice::Truncate));
        plist.write("<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>"
                    "<key>CFBundleExecutable</key><string>" +
                    executable +
                    "</string><key>CFBundleShortVersionString</key><string>2.0</string>"
                    "</dict></plist>\n");
    };
    const QString bundleName = appName + QStringLiteral(".app");
    struct Case
    {
        const char *name;
        std::function<void(const QString &source)> fill;
    };
    const QList<Case> cases = {
        {"application is an absolute link",
         [&](const QString &source) {
             link(outside + QStringLiteral("/") + bundleName, source + u'/' + bundleName);
         }},
        {"application is a relative link",
         [&](const QString &source) {
             makeBundle(source + QStringLiteral("/real"), appName, QStringLiteral("2.0"));
             link(QStringLiteral("real/") + bundleName, source + u'/' + bundleName);
         }},
        {"application is a plain file",
         [&](const QString &source) {
             QFile file(source + u'/' + bundleName);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not a bundle");
         }},
        {"executable names a program outside the bundle",
         [&](const QString &source) {
             const QString bundle = makeBundle(source, appName, QStringLiteral("2.0"));
             plistNaming(bundle, "../../../outside-exe");
             const QString exe = source + QStringLiteral("/outside-exe");
             QFile file(exe);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("#!/bin/sh\necho outside\n");
             file.close();
             QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner);
         }},
        {"executable is a link to a program outside",
         [&](const QString &source) {
             const QString bundle = makeBundle(source, appName, QStringLiteral("2.0"));
             link(QStringLiteral("/bin/sh"), bundle + QStringLiteral("/Contents/MacOS/") + appName);
         }},
        {"executable is not executable",
         [&](const QString &source) {
             const QString bundle = makeBundle(source, appName, QStringLiteral("2.0"));
             QFile::setPermissions(bundle + QStringLiteral("/Contents/MacOS/") + appName,
                                   QFile::ReadOwner | QFile::WriteOwner);
         }},
        {"MacOS folder is a link out of the bundle",
         [&](const QString &source) {
             const QString bundle = makeBundle(source, appName, QStringLiteral("2.0"));
             QDir(bundle + QStringLiteral("/Contents/MacOS")).removeRecursively();
             link(outside + u'/' + bundleName + QStringLiteral("/Contents/MacOS"),
                  bundle + QStringLiteral("/Contents/MacOS"));
         }},
        {"no Info.plist",
         [&](const QString &source) {
             const QString bundle = makeBundle(source, appName, QStringLiteral("2.0"));
             QFile::remove(bundle + QStringLiteral("/Contents/Info.plist"));
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString dmg = image(QStringLiteral("hostile") + QString::number(n++), c.fill);
        ASSERT_FALSE(dmg.isEmpty());
        EXPECT_EQ(installError(dmg, QStringLiteral("2.0")),
                  QStringLiteral("安装包里没有找到 App。"));
        EXPECT_EQ(BundleFixture::treeOf(platform.application).toStdString(), tree.toStdString());
        EXPECT_TRUE(QFileInfo(platform.application).isDir() &&
                    !QFileInfo(platform.application).isSymLink());
        EXPECT_EQ(mountPoints(), mountsBefore);
        EXPECT_FALSE(QFileInfo::exists(staged()));
    }
}

// Links inside the bundle come out exactly as the image stores them, an
// absolute one and one that climbs with ".." included; an application-named
// link beside the real bundle is passed over.
TEST_F(InstallerTest, LinksInsideTheBundleKeepTheirTargets)
{
    const QString dmg = image(QStringLiteral("links"), [&](const QString &source) {
        const QString bundle = makeBundle(source, appName, QStringLiteral("2.0"));
        QFile::link(QStringLiteral("/usr/share"), bundle + QStringLiteral("/Contents/Resources/x"));
        QFile::link(QStringLiteral("../MacOS"), bundle + QStringLiteral("/Contents/Resources/up"));
        QFile::link(QStringLiteral("/Applications/other.app"),
                    source + QStringLiteral("/a-link.app"));
    });
    const QString expected =
        BundleFixture::treeOf(temp.file(QStringLiteral("src-links/qorvex-toolbox.app")));
    ASSERT_TRUE(expected.contains(QStringLiteral("Contents/Resources/x link /usr/share")));

    EXPECT_EQ(Updater::install(dmg, QStringLiteral("2.0")), platform.application);

    EXPECT_EQ(BundleFixture::treeOf(platform.application).toStdString(), expected.toStdString());
    EXPECT_EQ(mountPoints(), mountsBefore);
}

// Whatever modes the image stores, the installed bundle is writable by its
// owner and by nobody else, with its run bits; links keep their targets and
// no mode change goes through them to what they name; the mount point is
// private from its creation.
TEST_F(InstallerTest, InstalledBundleIsWritableByItsOwnerAlone)
{
    // Named by links in the images; their modes must stay.
    const QString outsideFile = temp.write(QStringLiteral("outside/file"), "x");
    const QString outsideFolder = QFileInfo(outsideFile).absolutePath();
    ASSERT_EQ(::chmod(QFile::encodeName(outsideFolder).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(outsideFile).constData(), 0666), 0);

    struct Entry
    {
        QString path; // in the bundle
        int given;    // the mode in the image's source, 0 for as made
        int installed;
    };
    struct Case
    {
        const char *name;
        BundleFixture::ImageModes modes;
        QList<Entry> entries;
    };
    using enum BundleFixture::ImageModes;
    const QString exe = QStringLiteral("Contents/MacOS/") + appName;
    const QList<Case> cases = {
        {"modes as given",
         asGiven,
         {{QStringLiteral("."), 0555, 0755},
          {QStringLiteral("Contents"), 0777, 0755},
          {QStringLiteral("Contents/Info.plist"), 0444, 0644},
          {QStringLiteral("Contents/MacOS"), 0575, 0755},
          {exe, 0777, 0755},
          {QStringLiteral("Contents/Resources"), 0500, 0700},
          {QStringLiteral("Contents/Resources/data.bin"), 0666, 0644},
          {QStringLiteral("Contents/Resources/tool"), 0571, 0751},
          {QStringLiteral("Contents/Resources/shared"), 0757, 0755}}},
        {"the usual read-only build",
         readOnly,
         {{QStringLiteral("."), 0, 0755},
          {QStringLiteral("Contents"), 0, 0755},
          {QStringLiteral("Contents/Info.plist"), 0, 0644},
          {QStringLiteral("Contents/MacOS"), 0, 0755},
          {exe, 0, 0755},
          {QStringLiteral("Contents/Resources"), 0, 0755},
          {QStringLiteral("Contents/Resources/data.bin"), 0, 0644},
          {QStringLiteral("Contents/Resources/tool"), 0, 0644},
          {QStringLiteral("Contents/Resources/shared"), 0, 0755}}},
    };
    const QStringList links = {
        QStringLiteral("Contents/current -> MacOS/") + appName,
        QStringLiteral("Contents/Resources/outside -> ") + outsideFolder,
        QStringLiteral("Contents/Resources/outside-file -> ") + outsideFile,
        QStringLiteral("Contents/Resources/up -> ../MacOS"),
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform.mountPointModes.clear();
        const QString name = QStringLiteral("modes") + QString::number(n++);
        const QString dmg = image(name, [&](const QString &source) {
            const QString bundle = makeBundle(source, appName, QStringLiteral("2.0"));
            QFile tool(bundle + QStringLiteral("/Contents/Resources/tool"));
            ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
            tool.write("#!/bin/sh\n");
            tool.close();
            QDir(bundle).mkpath(QStringLiteral("Contents/Resources/shared"));
            QFile::link(outsideFolder, bundle + QStringLiteral("/Contents/Resources/outside"));
            QFile::link(outsideFile, bundle + QStringLiteral("/Contents/Resources/outside-file"));
            QFile::link(QStringLiteral("../MacOS"),
                        bundle + QStringLiteral("/Contents/Resources/up"));
            // Deepest first, so that no folder is closed before its entries are set.
            for (auto entry = c.entries.crbegin(); entry != c.entries.crend(); ++entry) {
                if (entry->given == 0)
                    continue;
                ASSERT_EQ(::chmod(QFile::encodeName(bundle + u'/' + entry->path).constData(),
                                  static_cast<mode_t>(entry->given)),
                          0);
            }
        });
        // The source stays removable for the test folder's clean-up.
        const QString sourceBundle =
            temp.file(QStringLiteral("src-") + name + u'/' + appName + QStringLiteral(".app"));
        for (const Entry &entry : c.entries) {
            if (entry.given != 0)
                ::chmod(QFile::encodeName(sourceBundle + u'/' + entry.path).constData(),
                        static_cast<mode_t>(entry.given | 0700));
        }
        ASSERT_FALSE(dmg.isEmpty());
        QStringList expected = links;
        for (const Entry &entry : c.entries)
            expected.append(entry.path + u' ' + QString::number(entry.installed, 8));
        expected.sort();

        EXPECT_EQ(Updater::install(dmg, QStringLiteral("2.0")), platform.application);

        EXPECT_EQ(BundleFixture::modesOf(platform.application).toStdString(),
                  expected.join(u'\n').toStdString());
        EXPECT_EQ(BundleFixture::modeOf(outsideFolder), 0777);
        EXPECT_EQ(BundleFixture::modeOf(outsideFile), 0666);
        EXPECT_EQ(platform.mountPointModes, QList<int>{0700});
        EXPECT_EQ(mountPoints(), mountsBefore);
    }
}

// An image whose name holds wildcards is read as that one file: a stray image
// beside it that the name would match as a pattern is never read.
TEST_F(InstallerTest, ImageNameIsNeverAPattern)
{
    const QString verified = image(QStringLiteral("qorvex-toolbox-9*?"), [](const QString &source) {
        makeBundle(source, appName, QStringLiteral("9"), BundleFixture::defaultExecutable, 5000);
    });
    image(QStringLiteral("qorvex-toolbox-9z"), [](const QString &source) {
        makeBundle(source, QStringLiteral("stray"), QStringLiteral("9"),
                   BundleFixture::defaultExecutable, 7000);
        makeBundle(source, appName, QStringLiteral("9"), "#!/bin/sh\necho stray\n", 7000);
    });
    const QString expected = BundleFixture::treeOf(
        temp.file(QStringLiteral("src-qorvex-toolbox-9*?/qorvex-toolbox.app")));

    EXPECT_EQ(Updater::install(verified, QStringLiteral("9")), platform.application);

    EXPECT_EQ(BundleFixture::treeOf(platform.application).toStdString(), expected.toStdString());
}

// A tool that fails reports its name and its output without the blank lines
// around it; output that is not UTF-8 is dropped; a tool that cannot start
// is the platform's error; so is an image that cannot be opened; a failed
// copy leaves nothing behind.
TEST_F(InstallerTest, ToolFailures)
{
    const QString failing =
        temp.write(QStringLiteral("tools/failing"),
                   "#!/bin/sh\nprintf '\\n\\n  disk is on fire \\n\\n\\n'\nexit 1\n");
    const QString garbled = temp.write(QStringLiteral("tools/garbled"),
                                       "#!/bin/sh\nprintf '\\377\\376 oops'\nexit 3\n");
    const QString talkative =
        temp.write(QStringLiteral("tools/talkative"),
                   "#!/bin/sh\nhead -c 300000 /dev/zero | tr '\\0' a\necho done >&2\n");
    for (const QString &tool : {failing, garbled, talkative})
        QFile::setPermissions(tool, QFile::permissions(tool) | QFile::ExeOwner);

    auto errorOf = [](const QString &tool) {
        try {
            Updater::run(tool, {});
        } catch (const Updater::UpdateError &error) {
            return error.message();
        }
        return QStringLiteral("no error");
    };
    EXPECT_EQ(errorOf(failing), QStringLiteral("failing 出错：disk is on fire"));
    EXPECT_EQ(errorOf(garbled), QStringLiteral("garbled 出错："));
    const QString output = Updater::run(talkative, {});
    EXPECT_EQ(output.size(), 300000 + 5);
    EXPECT_TRUE(output.endsWith(QStringLiteral("done\n")));

    const QString missing = temp.file(QStringLiteral("tools/missing"));
    EXPECT_THROW(Updater::run(missing, {}), FileError);

    // An image that cannot be opened is the platform's error; a file that is
    // no image cannot be read.
    EXPECT_THROW(Updater::install(temp.file(QStringLiteral("missing.dmg")), QStringLiteral("2.0")),
                 FileError);
    EXPECT_TRUE(installError(failing, QStringLiteral("2.0"))
                    .startsWith(QStringLiteral("安装包无法解开：")));
    EXPECT_EQ(versionOf(platform.application), QStringLiteral("1.0"));
    EXPECT_EQ(mountPoints(), mountsBefore);
    ASSERT_FALSE(imageOf(QStringLiteral("v2"), QStringLiteral("2.0")).isEmpty());

    // A copy that fails half-way leaves no staging copy.
    const QString halfCopy = temp.write(
        QStringLiteral("tools/halfcopy"),
        "#!/bin/sh\nfor last; do :; done\nmkdir -p \"$last/Contents\"\necho 'no space left' >&2\n"
        "exit 1\n");
    QFile::setPermissions(halfCopy, QFile::permissions(halfCopy) | QFile::ExeOwner);
    platform.copyToolPath = halfCopy;
    EXPECT_EQ(installError(temp.file(QStringLiteral("v2.dmg")), QStringLiteral("2.0")),
              QStringLiteral("halfcopy 出错：no space left"));
    EXPECT_FALSE(QFileInfo::exists(staged()));
    EXPECT_EQ(versionOf(platform.application), QStringLiteral("1.0"));
    EXPECT_EQ(mountPoints(), mountsBefore);
}

// A copy that ends well but is no whole bundle of the announced version
// never takes the application's place, and is removed.
TEST_F(InstallerTest, StagedCopyMustBeTheAnnouncedBundle)
{
    const QString dmg = imageOf(QStringLiteral("new"), QStringLiteral("2.0"));
    const QString tree = BundleFixture::treeOf(platform.application);
    struct Case
    {
        const char *name;
        QByteArray afterCopy; // shell lines run on the copy, "$last"
    };
    const QList<Case> cases = {
        {"executable missing", "rm \"$last/Contents/MacOS/qorvex-toolbox\"\n"},
        {"another version", "sed -i 's/2[.]0/9.9/' \"$last/Contents/Info.plist\"\n"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString tool =
            temp.write(QStringLiteral("tools/copy") + QString::number(n++),
                       "#!/bin/sh\nfor last; do :; done\n/bin/cp \"$@\" || exit 1\n" + c.afterCopy);
        QFile::setPermissions(tool, QFile::permissions(tool) | QFile::ExeOwner);
        platform.copyToolPath = tool;
        EXPECT_EQ(installError(dmg, QStringLiteral("2.0")),
                  QStringLiteral("复制出的新版本不完整，没有替换旧版本。"));
        EXPECT_EQ(BundleFixture::treeOf(platform.application), tree);
        EXPECT_FALSE(QFileInfo::exists(staged()));
        EXPECT_EQ(mountPoints(), mountsBefore);
    }
}

// A swap that fails reports the system's text and removes the staging copy.
TEST_F(InstallerTest, FailedSwapRemovesStagingCopy)
{
    const QString dmg = imageOf(QStringLiteral("new"), QStringLiteral("2.0"));
    platform.application = temp.file(QStringLiteral("Applications/gone.app"));
    EXPECT_EQ(installError(dmg, QStringLiteral("2.0")),
              QStringLiteral("替换旧版本失败：") + QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_FALSE(QFileInfo::exists(staged()));
    EXPECT_EQ(mountPoints(), mountsBefore);
}

// A staging copy beside the running bundle is removed; nothing else is.
TEST_F(InstallerTest, CleanupStagedRemovesOnlyTheStagingCopy)
{
    temp.write(staged().mid(temp.path().size() + 1) + QStringLiteral("/Contents/x"), "x");
    Updater::cleanupStaged();
    EXPECT_FALSE(QFileInfo::exists(staged()));
    EXPECT_EQ(versionOf(platform.application), QStringLiteral("1.0"));
    Updater::cleanupStaged(); // nothing there: no failure
}

// The real location check: a parent folder this user may not write into, or
// (for root, whom permissions do not stop) a read-only mount.
TEST(InstallPlatformTest, UnwritableLocationIsUnreplaceable)
{
    TempHome temp;
    const QString parent = temp.file(QStringLiteral("Locked"));
    const QString bundle = makeBundle(parent, appName, QStringLiteral("1.0"));
    const InstallPlatform real;
    EXPECT_FALSE(real.isUnreplaceable(bundle));

    const QByteArray parentPath = QFile::encodeName(parent);
    QFile::setPermissions(parent, QFile::ReadOwner | QFile::ExeOwner);
    bool mounted = false;
    if (::access(parentPath.constData(), W_OK) == 0) {
        mounted = ::mount("tmpfs", parentPath.constData(), "tmpfs", MS_RDONLY, nullptr) == 0;
        if (!mounted) {
            QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            GTEST_SKIP() << "neither permissions nor a read-only mount can lock a folder here";
        }
    }
    EXPECT_TRUE(real.isUnreplaceable(bundle));
    if (mounted)
        ::umount(parentPath.constData());
    QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

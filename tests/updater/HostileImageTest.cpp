// Images a release could be replaced with: each is refused with a clear
// message or installed safely, and nothing outside the extraction changes.
#include "updater/Updater.h"

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"
#include "tests/updater/BundleFixture.h"
#include "tests/updater/IsoPatch.h"

namespace {

using BundleFixture::makeBundle;

// The name matches what makeBundle is given, so the bundle is "<name>.app" and its executable is
// Contents/MacOS/<name>.
const QString appName = QStringLiteral("qorvex-toolbox");
// This Resources path is relative to an image's root. It is used both to write source files and to
// find records inside the image.
const QString resources = QStringLiteral("/qorvex-toolbox.app/Contents/Resources");

// Failures here are gtest assertions rather than qFatal. An ASSERT inside a void helper returns
// only from the helper, so the calling test keeps running.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The running application of version 1.0 in Applications/, a user's file
// beside the temporary folder tmp/, and images of a version 2.0 bundle that
// a callback adds to and an IsoPatch changes.
class HostileImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Records whether TMPDIR was set, and its value, so TearDown can either restore it or
        // unset it.
        m_hadTemp = qEnvironmentVariableIsSet("TMPDIR");
        m_oldTemp = qgetenv("TMPDIR");
        ASSERT_TRUE(QDir().mkpath(temp.file(QStringLiteral("tmp"))));
        // TMPDIR points at tmp/ inside the test home, the folder that temporaryEntries checks is
        // left empty.
        qputenv("TMPDIR", QFile::encodeName(temp.file(QStringLiteral("tmp"))));
        // FixturePlatform reports this 1.0 bundle as the running application that installs
        // replace.
        platform.application =
            makeBundle(temp.file(QStringLiteral("Applications")), appName, QStringLiteral("1.0"));
        // The user's file sits beside tmp/ with mode 0640. A path that escaped the extraction
        // could reach it, and treeOf records its mode and digest.
        writeFile(temp.file(QStringLiteral("victim")), "the user's own file\n");
        ASSERT_EQ(::chmod(QFile::encodeName(temp.file(QStringLiteral("victim"))).constData(), 0640),
                  0);
    }

    void TearDown() override
    {
        // Puts TMPDIR back as it was before SetUp: restored if it had been set, removed if not.
        if (m_hadTemp)
            qputenv("TMPDIR", m_oldTemp);
        else
            qunsetenv("TMPDIR");
    }

    // An image of a 2.0 bundle plus what `fill` adds, patched; the source
    // folder is gone afterwards.
    QString image(const QString &name, const std::function<void(const QString &)> &fill,
                  const std::function<void(IsoPatch &)> &patch)
    {
        // Each name gets its own source folder, so several images can exist side by side.
        const QString source = temp.file(QStringLiteral("src-") + name);
        makeBundle(source, appName, QStringLiteral("2.0"));
        fill(source);
        const QString path =
            BundleFixture::makeImage(source, temp.file(name + QStringLiteral(".dmg")));
        // Restores user read and write, plus search on folders, so removeRecursively can delete
        // entries that fill left unwritable.
        QProcess::execute(QStringLiteral("chmod"),
                          {QStringLiteral("-R"), QStringLiteral("u+rwX"), source});
        QDir(source).removeRecursively();
        // A failed xorriso run, an unreadable image and a failed save all return an empty string,
        // which callers assert against.
        if (path.isEmpty())
            return {};
        IsoPatch iso(path);
        if (!iso.isValid())
            return {};
        patch(iso);
        return iso.save(path) ? path : QString();
    }

    // Turns the outcome into one string: the UpdateError message, any other exception's text, or
    // "installed".
    QString installError(const QString &dmg)
    {
        try {
            Updater::install(dmg, QStringLiteral("2.0"));
        } catch (const Updater::UpdateError &error) {
            return error.message();
        } catch (const std::exception &error) {
            return QString::fromLocal8Bit(error.what());
        }
        return QStringLiteral("installed");
    }

    QStringList temporaryEntries() const
    {
        return QDir(temp.file(QStringLiteral("tmp")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    TempHome temp;
    FixturePlatform platform;
    // Members are destroyed in reverse order, so the platform is uninstalled before it and the
    // temporary home go away.
    ScopedPlatform scoped{platform};
    bool m_hadTemp = false;
    QByteArray m_oldTemp;
};

TEST_F(HostileImageTest, RefusedImagesChangeNothing)
{
    // Leaves the built image unchanged, for cases where the source tree alone is the problem.
    const auto none = [](IsoPatch &) {};
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> fill;
        std::function<void(IsoPatch &)> patch;
        // The actual message only has to start with this text.
        QString message; // the message, or how it begins
    };
    const QList<Case> cases = {
        {"Rock Ridge names \"..\" that climb out of the extraction",
         [](const QString &source) {
             writeFile(source + QStringLiteral("/QQ/QQ/victim"), "overwritten\n");
             writeFile(source + QStringLiteral("/QQ/QQ/created"), "created\n");
         },
         [](IsoPatch &iso) {
             // The inner path is renamed first, because once /QQ is renamed, "/QQ/QQ" can no
             // longer be found. After both renames, QQ/QQ/victim names a file two levels above the
             // extraction root.
             for (const QString &path : {QStringLiteral("/QQ/QQ"), QStringLiteral("/QQ")})
                 iso.rename(*iso.find(path), "..");
         },
         QStringLiteral("安装包无法解开：Path contains '..'")},
        {"a folder record that points back at the root",
         [](const QString &source) { QDir().mkpath(source + QStringLiteral("/loop/back")); },
         [](IsoPatch &iso) {
             // The back record is given the root's extent and size, so walking it enters the root
             // again and again.
             iso.setExtent(*iso.find(QStringLiteral("/loop/back")), iso.root().extent,
                           iso.root().size);
         },
         QStringLiteral("安装包无法解开：Directory structure contains loop")},
        {"files whose extents overlap, each read again",
         [](const QString &source) {
             // A 1 MiB file and eight one-byte files. The patch gives part i the extent
             // big.extent+i and the size big.size - i*2048, so each part re-reads the tail of big.
             writeFile(source + resources + QStringLiteral("/big"), QByteArray(1 << 20, 'x'));
             for (int i = 1; i <= 8; ++i)
                 writeFile(source + resources + QStringLiteral("/part") + QString::number(i), "y");
         },
         [](IsoPatch &iso) {
             const IsoPatch::Record big = *iso.find(resources + QStringLiteral("/big"));
             // Part 1 covers 1048576-2048 = 1046528 bytes. The eight parts together cover
             // 8388608-36*2048 = 8314880 bytes from about 1 MiB of image.
             for (quint32 i = 1; i <= 8; ++i)
                 iso.setExtent(*iso.find(resources + QStringLiteral("/part") + QString::number(i)),
                               big.extent + i, big.size - i * 2048);
         },
         QStringLiteral("安装包解开后的内容比安装包本身还大。")},
        {"a folder chain deeper than any bundle",
         [](const QString &source) {
             // Adds 70 folder levels below Resources, more than the limit named in the expected
             // message.
             QString chain = source + resources;
             for (int i = 0; i < 70; ++i)
                 chain += QStringLiteral("/d");
             writeFile(chain + QStringLiteral("/deepest"), "deep");
         },
         none, QStringLiteral("安装包里的文件夹层次太深（超过 64 层）。")},
        {"a named pipe",
         [](const QString &source) {
             // A FIFO is neither a file, a folder nor a link.
             ASSERT_EQ(
                 ::mkfifo(
                     QFile::encodeName(source + resources + QStringLiteral("/pipe")).constData(),
                     0644),
                 0);
         },
         none, QStringLiteral("安装包里有不是文件、文件夹或链接的条目。")},
    };
    QStringList images;
    int n = 0;
    for (const Case &c : cases) {
        // Every image is built before the snapshot, so the snapshot already contains them and each
        // install is compared against the same tree.
        images.append(image(QStringLiteral("hostile") + QString::number(n++), c.fill, c.patch));
        ASSERT_FALSE(images.last().isEmpty()) << c.name;
    }
    // The snapshot covers the whole test home, including Applications/, the user's file and all
    // images.
    const QString before = BundleFixture::treeOf(temp.path());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString message = installError(images[i]);
        EXPECT_TRUE(message.startsWith(cases[i].message)) << qPrintable(message);
        EXPECT_EQ(BundleFixture::treeOf(temp.path()).toStdString(), before.toStdString());
        EXPECT_EQ(temporaryEntries(), QStringList());
    }
}

// Records that share one extent come out as hard links to one copy of the
// data, and the installed bundle keeps them.
TEST_F(HostileImageTest, SharedExtentsInstallAsHardLinks)
{
    // s0 holds 256 KiB and s1 to s19 hold one byte each, until the patch points all of them at
    // s0's extent and size.
    constexpr int copies = 20;
    const QString dmg = image(
        QStringLiteral("shared"),
        [](const QString &source) {
            writeFile(source + resources + QStringLiteral("/s0"), QByteArray(1 << 18, 'z'));
            for (int i = 1; i < copies; ++i)
                writeFile(source + resources + QStringLiteral("/s") + QString::number(i), "s");
        },
        [](IsoPatch &iso) {
            const IsoPatch::Record first = *iso.find(resources + QStringLiteral("/s0"));
            for (int i = 1; i < copies; ++i)
                iso.setExtent(*iso.find(resources + QStringLiteral("/s") + QString::number(i)),
                              first.extent, first.size);
        });
    ASSERT_FALSE(dmg.isEmpty());

    EXPECT_EQ(installError(dmg), QStringLiteral("installed"));

    struct stat first = {};
    ASSERT_EQ(
        ::lstat(QFile::encodeName(platform.application + QStringLiteral("/Contents/Resources/s0"))
                    .constData(),
                &first),
        0);
    // A link count of 20 means all twenty names share one inode. A size of 262144 confirms that
    // the inode holds s0's data.
    EXPECT_EQ(first.st_nlink, nlink_t(copies));
    EXPECT_EQ(first.st_size, 1 << 18);
    EXPECT_EQ(temporaryEntries(), QStringList());
    EXPECT_EQ(TempHome::read(temp.file(QStringLiteral("victim"))), "the user's own file\n");
}

// Whoever owned the image's entries and whatever set-id and sticky bits they
// had, the installed bundle belongs to the installing user, without them.
TEST_F(HostileImageTest, NoOwnerAndNoSetIdBitsAreRestored)
{
    const QString dmg = image(
        QStringLiteral("owners"),
        [](const QString &source) {
            const QString bundle = source + QStringLiteral("/qorvex-toolbox.app");
            const QByteArray exe =
                QFile::encodeName(bundle + QStringLiteral("/Contents/MacOS/qorvex-toolbox"));
            QDir().mkpath(bundle + QStringLiteral("/Contents/Resources/sticky"));
            // Files can only be given to another owner when the test runs as root. Otherwise only
            // the mode bits are exercised.
            if (::geteuid() == 0)
                QProcess::execute(QStringLiteral("chown"),
                                  {QStringLiteral("-R"), QStringLiteral("1000:1000"), bundle});
            // 06755 sets both set-id bits on the executable. 02755 sets set-group-id on the
            // folder, and 01777 is sticky and world-writable.
            ASSERT_EQ(::chmod(exe.constData(), 06755), 0);
            ASSERT_EQ(
                ::chmod(
                    QFile::encodeName(bundle + QStringLiteral("/Contents/Resources")).constData(),
                    02755),
                0);
            ASSERT_EQ(
                ::chmod(QFile::encodeName(bundle + QStringLiteral("/Contents/Resources/sticky"))
                            .constData(),
                        01777),
                0);
        },
        [](IsoPatch &) {});
    ASSERT_FALSE(dmg.isEmpty());

    EXPECT_EQ(installError(dmg), QStringLiteral("installed"));

    QStringList wrong;
    QDirIterator it(platform.application,
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info = {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
        // Flags any entry not owned by the effective user and, for anything other than a link, any
        // set-id, sticky, group-write or other-write bit. For example, 01777 & 07022 = 01022 is
        // flagged, while 0755 & 07022 = 0 is not.
        if (info.st_uid != ::geteuid() || (!S_ISLNK(info.st_mode) && (info.st_mode & 07022) != 0))
            wrong.append(path + u' ' + QString::number(info.st_uid) + u' ' +
                         QString::number(info.st_mode & 07777, 8));
    }
    EXPECT_EQ(wrong, QStringList());
    // Stripping the bits must still leave the executable runnable.
    EXPECT_TRUE(QFileInfo(platform.application + QStringLiteral("/Contents/MacOS/qorvex-toolbox"))
                    .isExecutable());
}

} // namespace

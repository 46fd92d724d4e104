// The installer as an ordinary user, whom a folder without write permission
// stops from removing what is in it: the user nobody when the tests run as
// root (for whom permissions stop no removal), else the user running them.
#include "updater/Updater.h"

#include <algorithm>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"
#include "tests/updater/BundleFixture.h"
#include "tests/updater/IsoPatch.h"

namespace {

using BundleFixture::makeBundle;

// The bundle's short version, for messages that show it.
std::string versionOf(const QString &bundle)
{
    return BundleFixture::versionOf(bundle).value_or(QStringLiteral("none")).toStdString();
}

const QString appName = QStringLiteral("qorvex-toolbox");
const QString nobody = QStringLiteral("65534");

// The names in the folder, for messages that show them.
std::string entriesOf(const QString &folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .join(QStringLiteral(", "))
        .toStdString();
}

// Gives the folder and every folder below it the mode r-x, as the usual image
// build stores them.
void makeFoldersReadOnly(const QString &folder)
{
    QStringList folders{folder};
    QDirIterator it(folder, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        folders.append(it.next());
    for (const QString &path : folders)
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0555), 0) << qPrintable(path);
}

// The entries below the folder that their owner cannot write or that others can.
std::string notOwnerWritableOnly(const QString &folder)
{
    QStringList found;
    const QStringList lines = BundleFixture::modesOf(folder).split(u'\n');
    for (const QString &line : lines) {
        if (line.contains(QStringLiteral(" -> ")))
            continue;
        const int mode = line.section(u' ', -1).toInt(nullptr, 8);
        if ((mode & 0200) == 0 || (mode & 0022) != 0)
            found.append(line);
    }
    return found.join(u'\n').toStdString();
}

// A folder of the user's with Applications/ (a bundle of version 1.0 whose
// folders an earlier version left read-only), tmp/ and home/.
class OrdinaryUserInstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_user.isValid());
        ASSERT_TRUE(QDir().mkpath(m_tmp) && QDir().mkpath(m_home));
        if (::geteuid() == 0) {
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (setpriv.isEmpty())
                GTEST_SKIP() << "running as root without setpriv to become an ordinary user";
            m_prefix = {setpriv, QStringLiteral("--reuid=") + nobody,
                        QStringLiteral("--regid=") + nobody, QStringLiteral("--clear-groups"),
                        QStringLiteral("--")};
            handOver();
            QProcess probe;
            startAsUser(probe, QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"),
                         QStringLiteral("test -w \"$1\" && exec \"$0\" cleanup"),
                         QStringLiteral(QORVEX_INSTALL_CHILD), m_root},
                        environment());
            if (!probe.waitForFinished(-1) || probe.exitStatus() != QProcess::NormalExit ||
                probe.exitCode() != 0)
                GTEST_SKIP() << "the user nobody cannot run " << QORVEX_INSTALL_CHILD << " in "
                             << qPrintable(m_root) << ": " << probe.readAll().toStdString();
        }
        ASSERT_EQ(makeBundle(m_applications, appName, QStringLiteral("1.0")), m_application);
        makeFoldersReadOnly(m_application);
    }

    void TearDown() override
    {
        // Whatever a failure left must not stop the test folder's removal.
        QProcess::execute(QStringLiteral("chmod"),
                          {QStringLiteral("-R"), QStringLiteral("u+rwX"), m_root});
    }

    // Gives everything in the folder to the user.
    void handOver() const
    {
        if (m_prefix.isEmpty())
            return;
        ASSERT_EQ(QProcess::execute(QStringLiteral("chown"),
                                    {QStringLiteral("-R"), nobody + u':' + nobody, m_root}),
                  0);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home);
        env.insert(QStringLiteral("TMPDIR"), m_tmp);
        env.insert(QStringLiteral("QORVEX_TEST_APPLICATION"), m_application);
        return env;
    }

    void startAsUser(QProcess &process, const QString &program, const QStringList &arguments,
                     const QProcessEnvironment &env) const
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setProcessEnvironment(env);
        if (m_prefix.isEmpty())
            process.start(program, arguments);
        else
            process.start(m_prefix.first(), m_prefix.mid(1) + QStringList{program} + arguments);
    }

    // Runs the install child as the user; its output when it fails.
    ::testing::AssertionResult runChild(const QStringList &arguments,
                                        const QProcessEnvironment &env) const
    {
        QProcess child;
        startAsUser(child, QStringLiteral(QORVEX_INSTALL_CHILD), arguments, env);
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit)
            return ::testing::AssertionFailure() << "the child did not end normally";
        const QString output = QString::fromUtf8(child.readAll());
        if (child.exitCode() != 0)
            return ::testing::AssertionFailure()
                   << "exit " << child.exitCode() << ": " << output.toStdString();
        return ::testing::AssertionSuccess();
    }

    // The install's failure; empty when it succeeds.
    std::string install(const QString &image, const QString &version) const
    {
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("QORVEX_TEST_INSTALL_DMG"), image);
        env.insert(QStringLiteral("QORVEX_TEST_INSTALL_VERSION"), version);
        return runChild({}, env).message();
    }

    QString readOnlyImage(const QString &version) const
    {
        const QString source = m_temp.file(QStringLiteral("src-") + version);
        makeBundle(source, appName, version);
        return BundleFixture::makeImage(
            source, m_root + QStringLiteral("/") + version + QStringLiteral(".dmg"),
            BundleFixture::ImageModes::readOnly);
    }

    TempHome m_temp; // the sources of the images
    // Beside this process's temporary folder, which is root's alone: a folder
    // the user can reach.
    QTemporaryDir m_user{QFileInfo(QDir::tempPath()).absolutePath() +
                         QStringLiteral("/qorvex-user-XXXXXX")};
    const QString m_root = m_user.path();
    const QString m_applications = m_root + QStringLiteral("/Applications");
    const QString m_tmp = m_root + QStringLiteral("/tmp");
    const QString m_home = m_root + QStringLiteral("/home");
    const QString m_application = m_applications + QStringLiteral("/qorvex-toolbox.app");
    QStringList m_prefix; // how to become the user; empty when the user runs the test
};

// Three read-only images in a row: each installs, and they leave nothing
// behind in the temporary folder or beside the application.
TEST_F(OrdinaryUserInstallTest, ReadOnlyImagesInstallOneAfterAnother)
{
    const QStringList versions = {QStringLiteral("2.0"), QStringLiteral("3.0"),
                                  QStringLiteral("4.0")};
    QStringList images;
    for (const QString &version : versions) {
        images.append(readOnlyImage(version));
        ASSERT_FALSE(images.last().isEmpty());
    }
    handOver();

    for (qsizetype i = 0; i < versions.size(); ++i) {
        SCOPED_TRACE(versions[i].toStdString());
        EXPECT_EQ(install(images[i], versions[i]), "");
        EXPECT_EQ(versionOf(m_application), versions[i].toStdString());
        EXPECT_EQ(entriesOf(m_tmp), "");
        EXPECT_EQ(entriesOf(m_applications), "qorvex-toolbox.app");
        EXPECT_EQ(notOwnerWritableOnly(m_application), "");
    }
}

// What an earlier version left with read-only folders goes: the staging copy
// at start-up, and an extraction cut short by a truncated image.
TEST_F(OrdinaryUserInstallTest, LeftoversWithReadOnlyFoldersAreRemoved)
{
    const QString staged =
        makeBundle(m_applications, QStringLiteral(".qorvex-toolbox-update"), QStringLiteral("2.0"));
    // A read-only folder of the user's that a link in the copy names: the
    // removal neither opens it up nor empties it.
    const QString outside = m_root + QStringLiteral("/outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QFile(outside + QStringLiteral("/kept")).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(outside, staged + QStringLiteral("/Contents/Resources/outside")));
    makeFoldersReadOnly(outside);
    makeFoldersReadOnly(staged);
    const QString image = readOnlyImage(QStringLiteral("2.0"));
    ASSERT_FALSE(image.isEmpty());
    // Cut inside the data of the last file: what comes before is extracted.
    quint32 lastExtent = 0;
    const IsoPatch iso(image);
    for (const IsoPatch::Record &record : iso.records())
        lastExtent = std::max(lastExtent, record.folder ? 0 : record.extent);
    ASSERT_GT(lastExtent, 0u);
    ASSERT_TRUE(QFile::resize(image, qint64(lastExtent) * 2048 + 100));
    handOver();

    EXPECT_TRUE(runChild({QStringLiteral("cleanup")}, environment()));
    EXPECT_EQ(entriesOf(m_applications), "qorvex-toolbox.app");
    EXPECT_EQ(entriesOf(outside), "kept");
    EXPECT_EQ(BundleFixture::modeOf(outside), 0555);

    const std::string failure = install(image, QStringLiteral("2.0"));
    EXPECT_EQ(failure.rfind("exit 1: 安装包无法解开：", 0), 0u) << failure;
    EXPECT_EQ(entriesOf(m_tmp), "");
    EXPECT_EQ(versionOf(m_application), "1.0");
}

// A leftover staging copy with a folder the user may not change cannot be
// removed: the install stops before anything is copied, and nothing of the
// leftover reaches the application.
TEST_F(OrdinaryUserInstallTest, LeftoverThatCannotBeRemovedIsNeverMerged)
{
    if (m_prefix.isEmpty())
        GTEST_SKIP() << "only another user can leave a folder this user may not change";
    const QString image = readOnlyImage(QStringLiteral("2.0"));
    ASSERT_FALSE(image.isEmpty());
    const QString staged = m_applications + QStringLiteral("/.qorvex-toolbox-update.app");
    handOver();
    // Root's, inside a folder of the user's.
    ASSERT_TRUE(QDir().mkpath(staged + QStringLiteral("/Contents/MacOS")));
    ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {nobody + u':' + nobody, staged}), 0);
    QFile planted(staged + QStringLiteral("/Contents/MacOS/planted"));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.close();
    const QString before = BundleFixture::treeOf(m_application);

    EXPECT_EQ(install(image, QStringLiteral("2.0")),
              "exit 1: 上次更新留下的副本（.qorvex-toolbox-update.app）删不掉，没法安装新版本。\n");
    EXPECT_EQ(BundleFixture::treeOf(m_application).toStdString(), before.toStdString());
    EXPECT_EQ(entriesOf(m_tmp), "");
    EXPECT_EQ(entriesOf(staged + QStringLiteral("/Contents/MacOS")), "planted");
}

// When the temporary folder TMPDIR names does not exist, the install
// extracts under /tmp instead.
TEST_F(OrdinaryUserInstallTest, MissingTemporaryFolderFallsBackToTmp)
{
    const QString image = readOnlyImage(QStringLiteral("2.0"));
    ASSERT_FALSE(image.isEmpty());
    handOver();
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("TMPDIR"), m_root + QStringLiteral("/no-such-folder"));
    env.insert(QStringLiteral("QORVEX_TEST_INSTALL_DMG"), image);
    env.insert(QStringLiteral("QORVEX_TEST_INSTALL_VERSION"), QStringLiteral("2.0"));
    EXPECT_TRUE(runChild({}, env));
    EXPECT_EQ(versionOf(m_application), "2.0");
    EXPECT_FALSE(QFileInfo::exists(m_root + QStringLiteral("/no-such-folder")));
}

} // namespace

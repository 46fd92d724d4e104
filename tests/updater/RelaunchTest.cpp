#include "updater/InstallPlatform.h"

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"
#include "tests/updater/BundleFixture.h"

namespace {

// The relaunch shell waits for the old process to end, then starts the
// bundle's executable; a path with spaces, quotes and shell syntax reaches it
// intact because it travels as an argument, not inside the script.
TEST(RelaunchTest, StartsTheBundleAfterTheOldProcessEnded)
{
    TempHome temp;
    const QString record = temp.file(QStringLiteral("record"));
    const QString folder = temp.file(QStringLiteral("My \"quoted\" app's $(folder) `x`"));
    const QString bundle = BundleFixture::makeBundle(
        folder, QStringLiteral("Fixture App"), QStringLiteral("2.0"),
        "#!/bin/sh\n"
        "if kill -0 \"$QORVEX_TEST_OLD_PID\" 2>/dev/null; then state=alive; else state=gone; fi\n"
        "echo \"$state $0\" > \"$QORVEX_TEST_RECORD\"\n");

    QProcess old;
    old.start(QStringLiteral("/bin/sleep"), {QStringLiteral("0.6")});
    ASSERT_TRUE(old.waitForStarted());
    qputenv("QORVEX_TEST_OLD_PID", QByteArray::number(old.processId()));
    qputenv("QORVEX_TEST_RECORD", QFile::encodeName(record));

    const InstallPlatform real;
    ASSERT_TRUE(real.startAfterExit(bundle, old.processId()));
    QThread::msleep(300);
    EXPECT_FALSE(TempHome::exists(record)) << "started while the old process still ran";

    ASSERT_TRUE(old.waitForFinished(5000));
    QElapsedTimer waited;
    waited.start();
    while (!TempHome::exists(record) && waited.elapsed() < 5000)
        QThread::msleep(20);
    QThread::msleep(50); // let the echo finish writing
    qunsetenv("QORVEX_TEST_OLD_PID");
    qunsetenv("QORVEX_TEST_RECORD");

    EXPECT_EQ(QString::fromUtf8(TempHome::read(record)),
              QStringLiteral("gone ") + bundle + QStringLiteral("/Contents/MacOS/Fixture App\n"));
}

// An old process that has ended but that its parent has not reaped yet (a
// zombie) holds nothing any more: the new version starts all the same.
TEST(RelaunchTest, AnEndedProcessNotYetReapedCountsAsEnded)
{
    TempHome temp;
    const QString record = temp.file(QStringLiteral("record"));
    const QString bundle = BundleFixture::makeBundle(
        temp.file(QStringLiteral("app")), QStringLiteral("app"), QStringLiteral("2.0"),
        "#!/bin/sh\necho started > \"$QORVEX_TEST_RECORD\"\n");
    const pid_t old = ::fork();
    ASSERT_GE(old, 0);
    if (old == 0)
        ::_exit(0);
    // Not waited for yet: the child stays a zombie of this process.
    QThread::msleep(100);

    qputenv("QORVEX_TEST_RECORD", QFile::encodeName(record));
    const InstallPlatform real;
    ASSERT_TRUE(real.startAfterExit(bundle, old));
    QElapsedTimer waited;
    waited.start();
    while (!TempHome::exists(record) && waited.elapsed() < 5000)
        QThread::msleep(20);
    qunsetenv("QORVEX_TEST_RECORD");
    EXPECT_TRUE(TempHome::exists(record)) << "waited for a zombie";
    ::waitpid(old, nullptr, 0);
}

// Only an executable inside the bundle is ever started: a bundle whose
// CFBundleExecutable climbs out of it, whose executable is a link, or which is
// itself a link starts nothing.
TEST(RelaunchTest, NeverStartsAProgramOutsideTheBundle)
{
    TempHome temp;
    const QString record = temp.file(QStringLiteral("record"));
    const QString outsideProgram = temp.write(
        QStringLiteral("outside-exe"), "#!/bin/sh\necho started > \"$QORVEX_TEST_RECORD\"\n");
    QFile::setPermissions(outsideProgram, QFile::permissions(outsideProgram) | QFile::ExeOwner);
    qputenv("QORVEX_TEST_RECORD", QFile::encodeName(record));

    const QString climbing = BundleFixture::makeBundle(
        temp.file(QStringLiteral("climbing")), QStringLiteral("app"), QStringLiteral("2.0"));
    const QString plist = climbing + QStringLiteral("/Contents/Info.plist");
    QByteArray text = TempHome::read(plist);
    text.replace("<string>app</string>", "<string>../../../outside-exe</string>");
    temp.write(plist.mid(temp.path().size() + 1), text);
    QDir().rename(outsideProgram, temp.file(QStringLiteral("climbing/outside-exe")));

    const QString linked = BundleFixture::makeBundle(temp.file(QStringLiteral("linked")),
                                                     QStringLiteral("app"), QStringLiteral("2.0"));
    const QString linkedExe = linked + QStringLiteral("/Contents/MacOS/app");
    QFile::remove(linkedExe);
    QFile::link(temp.file(QStringLiteral("climbing/outside-exe")), linkedExe);

    const QString bundleLink = temp.file(QStringLiteral("link.app"));
    QFile::link(linked, bundleLink);

    QProcess ended;
    ended.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(ended.waitForFinished(5000));
    const InstallPlatform real;
    for (const QString &bundle : {climbing, linked, bundleLink}) {
        SCOPED_TRACE(bundle.toStdString());
        EXPECT_FALSE(real.startAfterExit(bundle, ended.processId()));
    }
    QThread::msleep(500);
    qunsetenv("QORVEX_TEST_RECORD");
    EXPECT_FALSE(TempHome::exists(record));
}

} // namespace

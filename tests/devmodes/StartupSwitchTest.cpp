#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"

namespace {

// The built executable with QORVEX_SELFTEST=1 runs only the self-test, with
// no display and no platform plugin set, also when the other developer modes
// are asked for, and leaves no temporary home behind.
TEST(StartupSwitchTest, SelfTestRunsHeadlessAndWins)
{
    TempHome temp;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromUtf8(name));
    env.insert(QStringLiteral("QORVEX_SELFTEST"), QStringLiteral("1"));
    env.insert(QStringLiteral("QORVEX_TEST_INSTALL_DMG"), temp.file(QStringLiteral("none.dmg")));
    env.insert(QStringLiteral("QORVEX_SNAPSHOT"), temp.file(QStringLiteral("shots")));
    env.insert(QStringLiteral("TMPDIR"), temp.path());

    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QORVEX_TOOLBOX_EXECUTABLE), {});
    ASSERT_TRUE(process.waitForFinished(20000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << qPrintable(out);
    EXPECT_TRUE(out.startsWith(QStringLiteral("== 版本更新\n"))) << qPrintable(out);
    EXPECT_TRUE(out.endsWith(QStringLiteral("\n\n全部通过\n"))) << qPrintable(out);
    EXPECT_FALSE(out.contains(QStringLiteral("FAIL")));
    EXPECT_FALSE(out.contains(QStringLiteral("install")));
    EXPECT_FALSE(QDir(temp.file(QStringLiteral("shots"))).exists());
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

} // namespace

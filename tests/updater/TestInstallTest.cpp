#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"
#include "tests/updater/BundleFixture.h"
#include "updater/Version.h"

namespace {

// The built bundle, "qorvex-toolbox.app".
QString builtBundle()
{
    return QFileInfo(QStringLiteral(QORVEX_TOOLBOX_EXECUTABLE))
        .dir()
        .absoluteFilePath(QStringLiteral("../.."));
}

struct Outcome
{
    int status = -1;
    QString output;
};

Outcome runWith(const QString &executable, const QString &temp,
                const QList<QPair<QString, QString>> &variables)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temp);
    env.remove(QStringLiteral("QORVEX_SELFTEST"));
    for (const auto &[name, value] : variables)
        env.insert(name, value);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(executable, {});
    if (!process.waitForFinished(20000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput())};
}

// The built application, copied to a folder of its own, installs an image of
// a newer version of itself over itself from the command line and then
// reports the new version; a missing image fails with status 1.
TEST(TestInstallTest, BuiltApplicationInstallsAnImageOverItself)
{
    TempHome temp;
    const QString apps = temp.file(QStringLiteral("Apps with space"));
    const QString source = temp.file(QStringLiteral("image"));
    QDir().mkpath(apps);
    QDir().mkpath(source);
    const QString installed = apps + QStringLiteral("/qorvex-toolbox.app");
    for (const QString &target :
         QStringList{installed, source + QStringLiteral("/qorvex-toolbox.app")}) {
        QProcess copy;
        copy.start(QStringLiteral("/bin/cp"), {QStringLiteral("-a"), QStringLiteral("-T"),
                                               QDir::cleanPath(builtBundle()), target});
        ASSERT_TRUE(copy.waitForFinished(20000) && copy.exitCode() == 0);
    }
    const QString plistPath = source + QStringLiteral("/qorvex-toolbox.app/Contents/Info.plist");
    QByteArray plist = TempHome::read(plistPath);
    const QByteArray builtVersion =
        BundleFixture::versionOf(installed).value_or(QString()).toUtf8();
    ASSERT_FALSE(builtVersion.isEmpty());
    plist.replace(QByteArray("<string>" + builtVersion + "</string>"),
                  QByteArray("<string>99.1.0</string>"));
    QFile out(plistPath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(plist);
    out.close();
    const QString dmg = BundleFixture::makeImage(source, temp.file(QStringLiteral("new.dmg")));
    ASSERT_FALSE(dmg.isEmpty());
    const QString executable = installed + QStringLiteral("/Contents/MacOS/qorvex-toolbox");

    // A self-test switch other than exactly "1" does not stop the test install.
    const Outcome missing =
        runWith(executable, temp.path(),
                {{QStringLiteral("QORVEX_TEST_INSTALL_DMG"), temp.file(QStringLiteral("none.dmg"))},
                 {QStringLiteral("QORVEX_SELFTEST"), QStringLiteral("true")}});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.output.startsWith(QStringLiteral("install failed: ")))
        << qPrintable(missing.output);

    // Without QORVEX_TEST_INSTALL_VERSION the expected version is empty.
    const Outcome unversioned =
        runWith(executable, temp.path(), {{QStringLiteral("QORVEX_TEST_INSTALL_DMG"), dmg}});
    EXPECT_EQ(unversioned.status, 1);
    EXPECT_EQ(unversioned.output,
              QStringLiteral("install failed: 安装包版本（99.1.0）和更新清单（）不一致。\n"));
    EXPECT_EQ(appVersionOf(executable), BundleFixture::versionOf(installed));

    const Outcome success =
        runWith(executable, temp.path(),
                {{QStringLiteral("QORVEX_TEST_INSTALL_DMG"), dmg},
                 {QStringLiteral("QORVEX_TEST_INSTALL_VERSION"), QStringLiteral("99.1.0")}});
    EXPECT_EQ(success.status, 0) << qPrintable(success.output);
    EXPECT_EQ(success.output, QStringLiteral("installed ") + installed + u'\n');
    EXPECT_EQ(appVersionOf(executable), QStringLiteral("99.1.0"));
    EXPECT_TRUE(QFileInfo(executable).isExecutable());
    EXPECT_EQ(QDir(temp.path()).entryList({QStringLiteral("qorvex-update-*")}, QDir::AllEntries),
              QStringList());
}

} // namespace

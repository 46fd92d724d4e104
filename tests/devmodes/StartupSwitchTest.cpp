#include <cstdlib>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"
#include "ui/vocabulary/Palette.h"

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

struct ToolboxRun
{
    int exitCode = -1;
    QString out;
};

// The built executable with only the given developer variables set, no
// display, and its temporary folder and home inside the test's folder.
ToolboxRun runToolbox(const TempHome &temp, const QList<QPair<QString, QString>> &variables,
                      const QString &workingFolder = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QORVEX_SELFTEST",
          "QORVEX_TEST_INSTALL_DMG", "QORVEX_TEST_INSTALL_VERSION", "QORVEX_SNAPSHOT"})
        env.remove(QString::fromUtf8(name));
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    env.insert(QStringLiteral("HOME"), temp.file(QStringLiteral("home")));
    // Nothing may reach the network: the demo model's settings request fails at once.
    env.insert(QStringLiteral("QORVEX_SITE"), QStringLiteral("http://127.0.0.1:9"));
    for (const auto &[name, value] : variables)
        env.insert(name, value);
    QProcess process;
    process.setProcessEnvironment(env);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(QStringLiteral(QORVEX_TOOLBOX_EXECUTABLE), {});
    if (!process.waitForFinished(25000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

const QStringList screenNames = {
    QStringLiteral("1-login"),         QStringLiteral("2-desktop"),
    QStringLiteral("3-claude-code"),   QStringLiteral("4-codex"),
    QStringLiteral("5-keys"),          QStringLiteral("6-purchase"),
    QStringLiteral("7-update"),        QStringLiteral("8-update-downloading"),
    QStringLiteral("9-update-manual"),
};

QString wroteLines()
{
    QString lines;
    for (const QString &name : screenNames)
        lines += QStringLiteral("wrote ") + name + QStringLiteral(".png\n");
    return lines;
}

// Any other value of QORVEX_SELFTEST than exactly "1" is ignored: the test
// installation runs instead and reports the missing image.
TEST(StartupSwitchTest, OnlyExactlyOneSelectsTheSelfTest)
{
    TempHome temp;
    const QString missing = temp.file(QStringLiteral("missing.dmg"));
    for (const QString &value :
         {QStringLiteral("true"), QStringLiteral("01"), QStringLiteral(" 1"), QString()}) {
        const ToolboxRun run =
            runToolbox(temp, {{QStringLiteral("QORVEX_SELFTEST"), value},
                              {QStringLiteral("QORVEX_TEST_INSTALL_DMG"), missing}});
        EXPECT_EQ(run.exitCode, 1) << qPrintable(value);
        EXPECT_TRUE(run.out.startsWith(QStringLiteral("install failed: "))) << qPrintable(run.out);
        EXPECT_FALSE(run.out.contains(QStringLiteral("==")));
    }
}

// The snapshot mode needs no display; a missing folder gets every line and no file.
TEST(StartupSwitchTest, SnapshotIntoMissingFolderPrintsEveryLine)
{
    TempHome temp;
    const QString folder = temp.file(QStringLiteral("no/such/folder"));
    const ToolboxRun run = runToolbox(temp, {{QStringLiteral("QORVEX_SNAPSHOT"), folder}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, wroteLines());
    EXPECT_FALSE(QDir(folder).exists());
}

// Present but empty still selects the snapshot mode: the files land where an
// empty path leads, the working folder.
TEST(StartupSwitchTest, SnapshotWithEmptyValueWritesIntoTheWorkingFolder)
{
    TempHome temp;
    QDir().mkpath(temp.file(QStringLiteral("work")));
    const ToolboxRun run = runToolbox(temp, {{QStringLiteral("QORVEX_SNAPSHOT"), QString()}},
                                      temp.file(QStringLiteral("work")));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, wroteLines());
    EXPECT_TRUE(QFile::exists(temp.file(QStringLiteral("work/9-update-manual.png"))));
}

// How many pixels of the region are within a small distance of the colour.
int pixelsNear(const QImage &image, const QColor &colour, const QRect &region)
{
    int count = 0;
    const QRect area = region.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) <
                24)
                ++count;
        }
    return count;
}

// The share of the progress bar that is filled: the longest run of the brand
// colour on one row, over the bar's width between equal side margins.
double progressFill(const QImage &image)
{
    int bestRun = 0;
    int bestStart = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            if (pixelsNear(image, Palette::brand(), QRect(x, y, 1, 1)) == 1) {
                if (++run > bestRun) {
                    bestRun = run;
                    bestStart = x - run + 1;
                }
            } else {
                run = 0;
            }
        }
    }
    const int barWidth = image.width() - 2 * bestStart;
    return barWidth > 0 ? static_cast<double>(bestRun) / barWidth : 0;
}

// Nine PNG files at twice the point size: the window screens 1040 × 720
// points, the sheets 440 points wide; a file of an earlier run is replaced.
TEST(StartupSwitchTest, SnapshotWritesNineScreensAtScaleTwo)
{
    TempHome temp;
    const QString folder = temp.file(QStringLiteral("shots"));
    temp.write(QStringLiteral("shots/1-login.png"), "stale");
    const ToolboxRun run = runToolbox(temp, {{QStringLiteral("QORVEX_SNAPSHOT"), folder}});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, wroteLines());
    for (const QString &name : screenNames) {
        const QImage image(QDir(folder).filePath(name + QStringLiteral(".png")));
        ASSERT_FALSE(image.isNull()) << qPrintable(name);
        if (name.front() <= u'6') {
            EXPECT_EQ(image.size(), QSize(2080, 1440)) << qPrintable(name);
        } else {
            EXPECT_EQ(image.width(), 880) << qPrintable(name);
            EXPECT_GT(image.height(), 200) << qPrintable(name);
        }
    }

    const auto load = [&](const char *name) {
        return QImage(QDir(folder).filePath(QString::fromLatin1(name)))
            .convertToFormat(QImage::Format_RGB32);
    };
    // The success banner's green mark floats at the top of the detail area.
    const QRect bannerArea(700, 0, 1300, 160);
    EXPECT_GT(pixelsNear(load("2-desktop.png"), Palette::ok(), bannerArea), 40);
    EXPECT_EQ(pixelsNear(load("4-codex.png"), Palette::ok(), bannerArea), 0);
    // The download bar stands at 42 %.
    EXPECT_NEAR(progressFill(load("8-update-downloading.png")), 0.42, 0.02);
    // The manual-install message is drawn in the warning colour; idle has none.
    const QImage manual = load("9-update-manual.png");
    EXPECT_GT(pixelsNear(manual, Palette::warn(), manual.rect()), 500);
    const QImage idle = load("7-update.png");
    EXPECT_LT(pixelsNear(idle, Palette::warn(), idle.rect()), 20);
}

} // namespace

#include <QApplication>
#include <QCoreApplication>
#include <QProcessEnvironment>

#include "account/stores/AppFolder.h"
#include "devmodes/FrameReport.h"
#include "devmodes/SelfTest.h"
#include "devmodes/Snapshot.h"
#include "main/AppHooks.h"
#include "main/ApplicationIdentity.h"
#include "main/LaunchRefusal.h"
#include "main/MainWindow.h"
#include "main/QtTranslations.h"
#include "main/SettingsFile.h"
#include "main/SettingsMigration.h"
#include "main/SingleInstance.h"
#include "main/StartupMode.h"
#include "main/WindowActivation.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/IconFontFile.h"
#include "ui/vocabulary/ShapingLanguage.h"
#include "updater/TestInstall.h"

int main(int argc, char *argv[])
{
    // The developer runs are chosen before anything else exists: the
    // self-test and the test installation need no window system, no model
    // and no updater. The self-test wins when both are asked for.
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (SelfTest::requested(environment)) {
        QCoreApplication app(argc, argv);
        return SelfTest::run();
    }
    if (TestInstall::requested(environment)) {
        QCoreApplication app(argc, argv);
        return TestInstall::run(environment);
    }

    const std::optional<QString> snapshot = StartupMode::snapshotFolder(environment);
    if (snapshot)
        StartupMode::renderOffscreenWithoutDisplay(environment);

    // One window per user: a later launch hands its launcher's token to the
    // running copy and ends before it reaches the window system, so it ends
    // at once, from a terminal without a display too.
    // A launch that gives up on a copy that holds the lock says why, in a
    // window where there is a display: from the desktop's menu, stderr is
    // never seen.
    SingleInstance instance(appFolder());
    instance.setWaitLimit(StartupMode::launchWaitLimit(environment));
    if (!snapshot) {
        const SingleInstance::Claim claim =
            instance.claim(LaunchToken::fromEnvironment(environment));
        if (claim == SingleInstance::Claim::handedOver)
            return 0;
        if (claim != SingleInstance::Claim::running)
            return LaunchRefusal::tell(
                argc, argv, environment,
                LaunchRefusal::message(claim, instance.blocker(), instance.blockedFile()));
    }

    // Simplified Chinese glyph forms whatever the locale says.
    ShapingLanguage::pinSimplifiedChinese();
    IconFontFile::preferTrueType();
    // No OpenGL context at launch: the web console makes the one it shares
    // with the window when the first web page is shown (WebConsoleLoader).
    QApplication app(argc, argv);
    ApplicationIdentity::install();
    // Before anything reads the settings: Qt reads them whole and blocking.
    SettingsFile::setAsideUnreadable(SettingsFile::path());
    QtTranslations::install();
    Fonts::installApplicationFont();
    AppHooks::install();

    if (snapshot) {
        Snapshot::render(*snapshot);
        return 0;
    }

    SettingsMigration::run();
    QApplication::setQuitOnLastWindowClosed(true);
    MainWindow window;
    QObject::connect(
        &instance, &SingleInstance::raiseRequested, &window,
        [&window](const LaunchToken &token) { WindowActivation::bringForward(window, token); });
    if (StartupMode::frameReportRequested(environment))
        new FrameReport(&window);
    window.show();
    instance.listen();
    return QApplication::exec();
}

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ui/Fonts.h"

// The widget tests' own entry: a QApplication on the off-screen platform, in
// a fresh temporary home folder, with the application font of the window.
int main(int argc, char *argv[])
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("TMPDIR", home.path().toLocal8Bit());
    qunsetenv("QORVEX_SITE");
    qunsetenv("QORVEX_SNAPSHOT");
    for (const char *proxy :
         {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        qunsetenv(proxy);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    Fonts::installApplicationFont();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

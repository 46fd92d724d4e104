#include <QApplication>

#include <gtest/gtest.h>

#include "tests/support/TestProcess.h"
#include "ui/vocabulary/Fonts.h"

// The widget tests' own entry: a QApplication on the off-screen platform, in
// a fresh temporary home folder, with the application font of the window.
int main(int argc, char *argv[])
{
    const TestProcess process(TestProcess::Platform::offscreenUnlessSet);
    if (!process.isValid())
        return 2;

    QApplication app(argc, argv);
    Fonts::installApplicationFont();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

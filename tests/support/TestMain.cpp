#include <QCoreApplication>

#include <gtest/gtest.h>

#include "tests/support/TestProcess.h"

// Every test process runs in a fresh temporary home folder, set before Qt or
// any test reads HOME, so nothing can touch the real home.
int main(int argc, char *argv[])
{
    const TestProcess process;
    if (!process.isValid())
        return 2;

    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/TestProcess.h"

// Every test process runs in a fresh temporary home folder, set before Qt or
// any test reads HOME, so nothing can touch the real home.
int main(int argc, char *argv[])
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    TestProcess::prepare(home.path());

    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include <cstdlib>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test process runs in a fresh temporary home folder, set before Qt or
// any test reads HOME, so nothing can touch the real home.
int main(int argc, char *argv[])
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("TMPDIR", home.path().toLocal8Bit());
    qunsetenv("QORVEX_SITE");
    qunsetenv("QORVEX_SNAPSHOT");

    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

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
    // Tests talk only to stand-ins on 127.0.0.1, never through a proxy.
    for (const char *proxy :
         {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        qunsetenv(proxy);

    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

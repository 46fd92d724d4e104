#include "tests/support/TestProcess.h"

#include <QtGlobal>

namespace TestProcess {

void prepare(const QString &home)
{
    qputenv("HOME", home.toLocal8Bit());
    qputenv("TMPDIR", home.toLocal8Bit());
    qunsetenv("QORVEX_SITE");
    qunsetenv("QORVEX_SNAPSHOT");
    for (const char *proxy :
         {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        qunsetenv(proxy);
}

void preferOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace TestProcess

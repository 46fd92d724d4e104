// Runs the installer once over the bundle named by QORVEX_TEST_APPLICATION and
// exits 0 on success, 1 on failure with the message on stderr: the process the
// kill test ends at random, and the installer the ordinary-user tests run as
// that user. With the argument "cleanup" it runs the start-up clean-up instead.
#include <exception>
#include <iostream>

#include <QCoreApplication>

#include "tests/updater/BundleFixture.h"
#include "updater/Updater.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FixturePlatform platform;
    platform.application = qEnvironmentVariable("QORVEX_TEST_APPLICATION");
    const ScopedPlatform scoped(platform);
    if (app.arguments().value(1) == u"cleanup") {
        Updater::cleanupStaged();
        return 0;
    }
    try {
        Updater::install(qEnvironmentVariable("QORVEX_TEST_INSTALL_DMG"),
                         qEnvironmentVariable("QORVEX_TEST_INSTALL_VERSION"));
        return 0;
    } catch (const std::exception &error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}

// Runs the installer once over the bundle named by QORVEX_TEST_APPLICATION and
// exits 0 on success, 1 on failure: the process the kill test ends at random.
#include <QCoreApplication>

#include "tests/updater/BundleFixture.h"
#include "updater/Updater.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FixturePlatform platform;
    platform.application = qEnvironmentVariable("QORVEX_TEST_APPLICATION");
    const ScopedPlatform scoped(platform);
    try {
        Updater::install(qEnvironmentVariable("QORVEX_TEST_INSTALL_DMG"),
                         qEnvironmentVariable("QORVEX_TEST_INSTALL_VERSION"));
        return 0;
    } catch (const std::exception &) {
        return 1;
    }
}

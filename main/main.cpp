#include <QCoreApplication>
#include <QProcessEnvironment>

#include "devmodes/SelfTest.h"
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

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qorvex-toolbox"));
    return 0;
}

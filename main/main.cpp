#include <QCoreApplication>
#include <QProcessEnvironment>

#include "devmodes/SelfTest.h"

int main(int argc, char *argv[])
{
    // The developer runs are chosen before anything else exists: the
    // self-test needs no window system, no model and no updater.
    if (SelfTest::requested(QProcessEnvironment::systemEnvironment())) {
        QCoreApplication app(argc, argv);
        return SelfTest::run();
    }

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qorvex-toolbox"));
    return 0;
}

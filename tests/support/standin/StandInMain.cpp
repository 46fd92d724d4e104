#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>

#include "tests/support/standin/StandInService.h"

// Starts the stand-in service and prints its address, so that the
// application can be pointed at it by hand:
//   QORVEX_SITE=$(qorvex-standin --port 8765 | head -1) ...
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A stand-in for the relay service."));
    parser.addHelpOption();
    // The default "0" asks the system for a free port.
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port on 127.0.0.1 (default: a free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption twoFactor(QStringLiteral("totp"),
                                       QStringLiteral("Ask for this second-factor code."),
                                       QStringLiteral("code"));
    const QCommandLineOption newAccount(
        QStringLiteral("new-account"),
        QStringLiteral("Start the account without keys, so that the first login creates its "
                       "default keys and sets the tools up."));
    parser.addOption(port);
    parser.addOption(twoFactor);
    parser.addOption(newAccount);
    parser.process(app);

    StandInService service;
    // Without --totp the code stays empty, and the service then logs in without a second factor.
    service.account().totpCode = parser.value(twoFactor);
    // Keys are seeded before listening, so the first login already finds them unless --new-account
    // was given.
    if (!parser.isSet(newAccount))
        service.seedKeys();
    // Text that is not a number reads as 0, which also means a free port.
    if (!service.start(static_cast<quint16>(parser.value(port).toUInt()))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(port)));
        return 1;
    }
    // The address stands alone on the first line so that `head -1` takes exactly it.
    std::printf("%s\n", qPrintable(service.url()));
    std::printf("login: %s / %s", qPrintable(service.account().email),
                qPrintable(service.account().password));
    if (!service.account().totpCode.isEmpty())
        std::printf(" / code %s", qPrintable(service.account().totpCode));
    std::printf("\n");
    // stdout into a pipe is fully buffered and exec() does not return until the process ends, so
    // without the flush nothing would be read.
    std::fflush(stdout);
    return app.exec();
}

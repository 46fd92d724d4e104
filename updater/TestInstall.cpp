#include "updater/TestInstall.h"

#include <cstdio>

#include "engine/writer/FileError.h"
#include "updater/Updater.h"

namespace {

const QString imageVariable = QStringLiteral("QORVEX_TEST_INSTALL_DMG");

void printLine(const QString &line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

namespace TestInstall {

bool requested(const QProcessEnvironment &environment)
{
    return environment.contains(imageVariable);
}

int run(const QProcessEnvironment &environment)
{
    const QString image = environment.value(imageVariable);
    const QString version = environment.value(QStringLiteral("QORVEX_TEST_INSTALL_VERSION"));
    try {
        printLine(QStringLiteral("installed ") + Updater::install(image, version));
        return 0;
    } catch (const Updater::UpdateError &error) {
        printLine(QStringLiteral("install failed: ") + error.message());
    } catch (const FileError &error) {
        printLine(QStringLiteral("install failed: ") + error.message());
    } catch (const std::exception &error) {
        printLine(QStringLiteral("install failed: ") + QString::fromLocal8Bit(error.what()));
    }
    return 1;
}

} // namespace TestInstall

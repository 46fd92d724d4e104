/*
 * Reads the developer-run switches from the environment passed in. Only
 * renderOffscreenWithoutDisplay changes anything: it sets QT_QPA_PLATFORM in the process
 * environment, which Qt reads when the application object is built, so it has to run before that.
 */
#include "main/StartupMode.h"

#include <algorithm>

#include "main/SingleInstance.h"

namespace StartupMode {

std::optional<QString> snapshotFolder(const QProcessEnvironment &environment)
{
    const QString name = QStringLiteral("QORVEX_SNAPSHOT");
    if (!environment.contains(name))
        return std::nullopt;
    return environment.value(name);
}

bool frameReportRequested(const QProcessEnvironment &environment)
{
    return environment.contains(QStringLiteral("QORVEX_FRAME_REPORT"));
}

std::chrono::milliseconds launchWaitLimit(const QProcessEnvironment &environment)
{
    bool number = false;
    const qint64 asked =
        environment.value(QStringLiteral("QORVEX_LAUNCH_WAIT_MS")).toLongLong(&number);
    const std::chrono::milliseconds longest = SingleInstance::defaultWaitLimit;
    // A missing or non-numeric value leaves number false. For example, "250" gives 250 ms, "-5" or
    // "abc" give the default, and anything above the default is capped by std::min.
    if (!number || asked < 0)
        return longest;
    return std::min(std::chrono::milliseconds(asked), longest);
}

void renderOffscreenWithoutDisplay(const QProcessEnvironment &environment)
{
    const bool display = !environment.value(QStringLiteral("DISPLAY")).isEmpty() ||
                         !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    if (!display && !environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace StartupMode

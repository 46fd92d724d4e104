/*
 * The parameterless form passes this process's environment and effective user id to the
 * two-argument check.
 */
#include "main/WebEngineSandbox.h"

#include <unistd.h>

namespace WebEngineSandbox {

bool refusesToStart(const QProcessEnvironment &environment, unsigned userId)
{
    if (userId != 0)
        return false;
    if (environment.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")))
        return false;
    const QStringList flags = environment.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"))
                                  .split(u' ', Qt::SkipEmptyParts);
    return !flags.contains(QStringLiteral("--no-sandbox"));
}

bool refusesToStart()
{
    return refusesToStart(QProcessEnvironment::systemEnvironment(), geteuid());
}

} // namespace WebEngineSandbox

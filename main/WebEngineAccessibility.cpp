/*
 * Sets the web engine's Linux accessibility switch only when Qt accessibility is already active
 * and the variable is still unset.
 */
#include "main/WebEngineAccessibility.h"

#include <QAccessible>
#include <QByteArray>

namespace {

constexpr const char *switchName = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";

} // namespace

namespace WebEngineAccessibility {

void prepare()
{
    if (QAccessible::isActive() && !qEnvironmentVariableIsSet(switchName))
        qputenv(switchName, QByteArrayLiteral("1"));
}

} // namespace WebEngineAccessibility

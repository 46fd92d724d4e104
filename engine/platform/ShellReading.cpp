/*
 * The probing shell's environment: this process's own, minus every variable SessionEnv names.
 */
#include "engine/platform/ShellReading.h"

#include "engine/writer/SessionEnv.h"

QProcessEnvironment ShellReading::sessionEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : SessionEnv::names())
        environment.remove(name);
    return environment;
}

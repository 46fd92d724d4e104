/*
 * Builds the path from the current home folder; nothing is created here.
 */
#include "account/stores/AppFolder.h"

#include <QDir>

QString appFolder()
{
    return QDir::homePath() + QStringLiteral("/Library/Application Support/qorvex-toolbox");
}

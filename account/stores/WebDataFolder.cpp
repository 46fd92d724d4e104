#include "account/stores/WebDataFolder.h"

#include <QDir>

#include "account/stores/AppFolder.h"

QString webDataFolder()
{
    return appFolder() + QStringLiteral("/WebData");
}

void removeWebData()
{
    QDir(webDataFolder()).removeRecursively();
}

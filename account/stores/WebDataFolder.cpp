#include "account/WebDataFolder.h"

#include <QDir>

#include "account/AppFolder.h"

QString webDataFolder()
{
    return appFolder() + QStringLiteral("/WebData");
}

void removeWebData()
{
    QDir(webDataFolder()).removeRecursively();
}

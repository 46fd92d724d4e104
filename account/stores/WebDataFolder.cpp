/*
 * Names the web storage folders and profiles; webProfileNumber recognises the engine's per-profile
 * folders by name, so removeWebData deletes only those.
 */
#include "account/stores/WebDataFolder.h"

#include <QDir>
#include <QStandardPaths>

#include "account/stores/AppFolder.h"

namespace {
const QString profilePrefix = QStringLiteral("qorvex-web-");
}

QString webDataFolder()
{
    return appFolder() + QStringLiteral("/WebData");
}

QString webEngineFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/QtWebEngine");
}

QString webProfileName(int number)
{
    return profilePrefix + QString::number(number);
}

int webProfileNumber(const QString &name)
{
    if (!name.startsWith(profilePrefix))
        return 0;
    bool ok = false;
    // For example, "qorvex-web-3" gives 3, while "qorvex-web-0", "qorvex-web-x" and "qorvex-web-"
    // give 0, as does any number below 1.
    const int number = name.sliced(profilePrefix.size()).toInt(&ok);
    return ok && number > 0 ? number : 0;
}

void removeWebData()
{
    QDir(webDataFolder()).removeRecursively();
    const QDir engine(webEngineFolder());
    // Other folders under the engine folder are left in place.
    const QStringList names = engine.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (webProfileNumber(name) > 0)
            QDir(engine.filePath(name)).removeRecursively();
    }
}

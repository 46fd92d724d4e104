#include "main/SettingsMigration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "main/SettingsFile.h"

namespace SettingsMigration {

QString oldFile()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QStringLiteral("Unknown Organization"), QCoreApplication::applicationName())
        .fileName();
}

void migrate(const QString &oldFile, QSettings &settings)
{
    if (!QFileInfo::exists(oldFile) || !SettingsFile::readable(oldFile))
        return;
    {
        const QSettings old(oldFile, QSettings::IniFormat);
        if (old.status() != QSettings::NoError)
            return;
        for (const QString &key : old.allKeys()) {
            if (!settings.contains(key))
                settings.setValue(key, old.value(key));
        }
    }
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return; // the old file stays until its keys are safe
    QFile::remove(oldFile);
    // The folder goes only when nothing else lies in it.
    QDir().rmdir(QFileInfo(oldFile).absolutePath());
}

void run()
{
    QSettings settings;
    migrate(oldFile(), settings);
}

} // namespace SettingsMigration

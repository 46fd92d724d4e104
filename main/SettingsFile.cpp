#include "main/SettingsFile.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include "engine/writer/FileError.h"
#include "engine/writer/OwnFile.h"

namespace SettingsFile {

QString path()
{
    // Where QSettings puts the native format of the user scope on Linux,
    // computed without opening it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           QCoreApplication::organizationName() + u'/' + QCoreApplication::applicationName() +
           QStringLiteral(".conf");
}

bool readable(const QString &path)
{
    return OwnFile::read(path, limit).status != OwnFile::Contents::Status::refused;
}

void setAsideUnreadable(const QString &path)
{
    if (readable(path))
        return;
    try {
        const QString aside = OwnFile::moveAside(path);
        qWarning("the settings file %s could not be read; it is kept as %s", qUtf8Printable(path),
                 qUtf8Printable(aside));
    } catch (const FileError &error) {
        qWarning("%s", qUtf8Printable(error.message()));
    }
}

} // namespace SettingsFile

#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include "engine/catalogue/Settings.h"
#include "engine/catalogue/Tool.h"
#include "engine/writer/ApplyRecord.h"
#include "engine/writer/Writer.h"
#include "tests/support/RealisticHome.h"
#include "tests/support/TempHome.h"

// Every file an apply of the tool writes over a realistic home, relative to
// the home: found by applying once in a scratch home, so a table of cases
// follows the appliers without listing their files.
inline QStringList appliedFiles(Tool tool, const QString &key)
{
    TempHome scratch(TempHome::Medium::memory);
    RealisticHome::writeTo(scratch.path());
    Writer writer(scratch.path());
    const ApplyRecord record = writer.apply(tool, key, 1, {}, SITE());
    QStringList files;
    for (const QString &path : record.backups.keys() + record.created)
        files.append(QDir(scratch.path()).relativeFilePath(path));
    return files;
}

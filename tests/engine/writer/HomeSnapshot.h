#pragma once

#include <ostream>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QString>

#include "tests/support/TempHome.h"

// Everything below a home as the user sees it: files with their bytes and
// permission, folders, and links with their target, leaving out backups and
// the writer's own folder of records and the folders above it. A leftover temporary file shows up
// as a difference.
struct HomeEntry
{
    enum class Kind
    {
        file,
        folder,
        link,
    };
    Kind kind = Kind::file;
    QByteArray bytes; // a file's bytes, a link's target
    int mode = 0;
    friend bool operator==(const HomeEntry &, const HomeEntry &) = default;
    friend void PrintTo(const HomeEntry &entry, std::ostream *out)
    {
        *out << static_cast<int>(entry.kind) << ' ' << entry.mode << ' '
             << entry.bytes.left(60).toStdString();
    }
};

using HomeSnapshot = QMap<QString, HomeEntry>;

inline HomeSnapshot snapshotOf(const QString &home, const QString &recordsFile)
{
    HomeSnapshot entries;
    const QString ownFolder = QFileInfo(recordsFile).absolutePath();
    QDirIterator it(home, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QStringLiteral(".bak.")) || path == ownFolder ||
            path.startsWith(ownFolder + u'/') || ownFolder.startsWith(path + u'/'))
            continue;
        const QFileInfo info(path);
        HomeEntry entry;
        if (info.isSymLink()) {
            entry.kind = HomeEntry::Kind::link;
            entry.bytes = info.symLinkTarget().toUtf8();
        } else if (info.isDir()) {
            entry.kind = HomeEntry::Kind::folder;
            entry.mode = TempHome::mode(path);
        } else {
            entry.bytes = TempHome::read(path);
            entry.mode = TempHome::mode(path);
        }
        entries.insert(QDir(home).relativeFilePath(path), entry);
    }
    return entries;
}

// The paths whose entries differ, for a readable failure message.
inline std::string differences(const HomeSnapshot &actual, const HomeSnapshot &expected)
{
    QStringList paths;
    for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
        if (expected.value(it.key(), HomeEntry{HomeEntry::Kind::file, "<absent>", -1}) != *it)
            paths.append(it.key());
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!actual.contains(it.key()))
            paths.append(it.key() + QStringLiteral(" (missing)"));
    }
    return paths.join(QStringLiteral(", ")).toStdString();
}

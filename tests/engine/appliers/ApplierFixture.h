#pragma once

#include <optional>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>

#include "engine/writer/Writer.h"
#include "tests/support/TempHome.h"

// A writer over a fresh home, with helpers to lay out fixture files and to
// compare the whole home before and after an apply and its restore.
class ApplierTest : public ::testing::Test
{
public:
    // A file's bytes and permission bits.
    struct FileState
    {
        QByteArray bytes;
        int mode = 0;
        friend bool operator==(const FileState &, const FileState &) = default;
    };
    // Every file below home by relative path, leaving out backups and records.
    using Tree = QMap<QString, FileState>;

    static Tree treeOf(const Writer &writer)
    {
        Tree files;
        QDirIterator it(writer.home(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QStringLiteral(".bak.")) || path == writer.stateFile())
                continue;
            files.insert(QDir(writer.home()).relativeFilePath(path),
                         {TempHome::read(path), TempHome::mode(path)});
        }
        return files;
    }

protected:
    static inline const QString key = QStringLiteral("qx-") + QString(60, u'a');
    static inline const QString otherKey = QStringLiteral("qx-") + QString(60, u'b');

    TempHome home;
    Writer writer{home.path()};

    // Writes a fixture file at a writer path.
    QString put(const QString &path, const QByteArray &bytes) const
    {
        return home.write(QDir(home.path()).relativeFilePath(path), bytes);
    }

    Tree tree() const { return treeOf(writer); }

    static QJsonObject json(const QString &path)
    {
        return QJsonDocument::fromJson(TempHome::read(path)).object();
    }

    static QString text(const QString &path) { return QString::fromUtf8(TempHome::read(path)); }
};

// Tool files that are not plain writable files: each apply either works and
// is undone exactly by restore, or fails with the writer's error and leaves
// the home as it was, never a half-applied tool.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "engine/catalogue/Settings.h"
#include "engine/writer/FileError.h"
#include "engine/writer/Writer.h"
#include "tests/engine/writer/AppliedFiles.h"
#include "tests/engine/writer/HomeSnapshot.h"
#include "tests/support/RealisticHome.h"
#include "tests/support/TempHome.h"

namespace {

const QString key = keyPrefix() + QString(40, u'k');

enum class Shape
{
    readOnlyFolder,
    readOnlyFile,
    folderInPlace,
    linkElsewhere,
    danglingLink,
};

const char *nameOf(Shape shape)
{
    switch (shape) {
    case Shape::readOnlyFolder:
        return "read-only folder";
    case Shape::readOnlyFile:
        return "read-only file";
    case Shape::folderInPlace:
        return "folder in place of the file";
    case Shape::linkElsewhere:
        return "link to a file elsewhere";
    case Shape::danglingLink:
        return "dangling link";
    }
    return "";
}

// Gives the file at the path the shape; false where the shape needs a file
// that is not there.
bool give(Shape shape, const TempHome &home, const QString &relative)
{
    const QString path = home.file(relative);
    const QString elsewhere =
        home.file(QStringLiteral("dotfiles/") + QString(relative).replace(u'/', u'_'));
    QDir().mkpath(home.file(QStringLiteral("dotfiles")));
    QDir().mkpath(QFileInfo(path).absolutePath());
    switch (shape) {
    case Shape::readOnlyFolder:
        return QFile::setPermissions(QFileInfo(path).absolutePath(),
                                     QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    case Shape::readOnlyFile:
        return QFileInfo::exists(path) && QFile::setPermissions(path, QFileDevice::ReadOwner);
    case Shape::folderInPlace:
        QFile::remove(path);
        return QDir().mkpath(path);
    case Shape::linkElsewhere:
        return QFileInfo::exists(path) && QFile::rename(path, elsewhere) &&
               QFile::link(elsewhere, path);
    case Shape::danglingLink:
        QFile::remove(path);
        return QFile::link(elsewhere, path);
    }
    return false;
}

// Each shape meets every tool, on one of the files the tool writes, in turn,
// so that the shapes fall on first and later writes alike.
TEST(FileShapes, ApplyWorksWholeOrFailsUntouched)
{
    const Shape shapes[] = {Shape::readOnlyFolder, Shape::readOnlyFile, Shape::folderInPlace,
                            Shape::linkElsewhere, Shape::danglingLink};
    for (size_t t = 0; t < Tools::allCases.size(); ++t) {
        const Tool tool = Tools::allCases[t];
        const QStringList files = appliedFiles(tool, key);
        for (size_t s = 0; s < std::size(shapes); ++s) {
            const Shape shape = shapes[s];
            TempHome home(TempHome::Medium::memory);
            for (auto it = RealisticHome::files().cbegin(); it != RealisticHome::files().cend();
                 ++it) {
                if (files.contains(it.key()))
                    home.write(it.key(), it.value());
            }
            QString relative;
            for (qsizetype i = 0; i < files.size() && relative.isEmpty(); ++i) {
                const QString candidate = files[(t + s + i) % files.size()];
                if (give(shape, home, candidate))
                    relative = candidate;
            }
            if (relative.isEmpty())
                continue;
            const std::string what = Tools::rawValue(tool).toStdString() + ", " +
                                     relative.toStdString() + ": " + nameOf(shape);
            const QString path = home.file(relative);
            const auto relax = [&] {
                QFile::setPermissions(QFileInfo(path).absolutePath(), QFileDevice::ReadOwner |
                                                                          QFileDevice::WriteOwner |
                                                                          QFileDevice::ExeOwner);
            };
            Writer writer(home.path());
            const HomeSnapshot before = snapshotOf(home.path(), writer.stateFile());
            const QByteArray targetBefore = TempHome::read(path);

            ApplyRecord record;
            try {
                record = writer.apply(tool, key, 1, {}, SITE());
            } catch (const FileError &) {
                const HomeSnapshot after = snapshotOf(home.path(), writer.stateFile());
                EXPECT_TRUE(after == before) << what << ": " << differences(after, before);
                EXPECT_FALSE(writer.hasBackup(tool)) << what;
                relax();
                continue;
            }
            // A file its owner made read-only is never replaced.
            EXPECT_NE(shape, Shape::readOnlyFile) << what;
            if (shape == Shape::linkElsewhere || shape == Shape::danglingLink) {
                // Written through the link, which stays a link; a dangling
                // link's target is noted as created.
                EXPECT_TRUE(QFileInfo(path).isSymLink()) << what;
                const bool written = record.backups.contains(path) ||
                                     record.created.contains(QFileInfo(path).symLinkTarget());
                EXPECT_EQ(TempHome::read(path) != targetBefore, written) << what;
            }
            writer.restore(tool);
            const HomeSnapshot restored = snapshotOf(home.path(), writer.stateFile());
            EXPECT_TRUE(restored == before) << what << ": " << differences(restored, before);
            relax();
        }
    }
}

// The dangling link's target is what the apply creates: the restore removes
// it, with the key inside, and keeps the link.
TEST(FileShapes, DanglingLinkKeepsTheLinkAndLosesTheKey)
{
    TempHome home;
    Writer writer(home.path());
    const QString target = home.file(QStringLiteral("dotfiles/settings.json"));
    QDir().mkpath(home.file(QStringLiteral("dotfiles")));
    QDir().mkpath(home.file(QStringLiteral(".claude")));
    ASSERT_TRUE(QFile::link(target, writer.ccSettings()));

    const ApplyRecord record = writer.apply(Tool::claudeCode, key, 1, {}, SITE());
    EXPECT_EQ(record.created, (QStringList{target, writer.ccState()}));
    EXPECT_TRUE(QFileInfo(writer.ccSettings()).isSymLink());
    EXPECT_TRUE(TempHome::read(target).contains(key.toUtf8()));

    writer.restore(Tool::claudeCode);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo(writer.ccSettings()).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(writer.ccState()));
}

} // namespace

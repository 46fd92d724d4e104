#include "main/SettingsFile.h"

#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"

namespace {

struct PlaceCase
{
    const char *name;
    bool (*place)(const QString &path);
    bool movedAside;
};

// Before Qt reads the settings, anything but a regular file of at most
// 1 MiB at their path is moved aside, so Qt then reads empty settings at
// once; a good file, or none, stays as it is.
TEST(SettingsFileTest, UnreadableFileIsMovedAside)
{
    const PlaceCase cases[] = {
        {"nothing", [](const QString &) { return true; }, false},
        {"a good file",
         [](const QString &path) {
             QSettings(path, QSettings::IniFormat).setValue(QStringLiteral("sidebarWidth"), 300);
             return true;
         },
         false},
        {"a FIFO",
         [](const QString &path) {
             return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
         },
         true},
        {"a link to /dev/zero",
         [](const QString &path) { return QFile::link(QStringLiteral("/dev/zero"), path); }, true},
        {"a file over 1 MiB",
         [](const QString &path) {
             QFile f(path);
             return f.open(QIODevice::WriteOnly) && f.resize(SettingsFile::limit + 1);
         },
         true},
    };
    for (const PlaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome temp;
        const QString path = temp.file(QStringLiteral("qorvex/qorvex-toolbox.conf"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(c.place(path));
        const bool existed = QFileInfo::exists(path) || QFileInfo(path).isSymLink();

        QElapsedTimer timer;
        timer.start();
        SettingsFile::setAsideUnreadable(path);
        const QSettings settings(path, QSettings::IniFormat);
        settings.value(QStringLiteral("sidebarWidth"));
        EXPECT_LT(timer.elapsed(), 5000);
        const QStringList aside =
            QDir(QFileInfo(path).absolutePath())
                .entryList({QStringLiteral("qorvex-toolbox.conf.unreadable.*")},
                           QDir::AllEntries | QDir::System);
        EXPECT_EQ(aside.size(), c.movedAside ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), existed && !c.movedAside);
    }
}

} // namespace

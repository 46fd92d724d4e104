// The application started with something other than a regular file in the
// place of each of its own files: the window comes up every time.

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include "tests/shell/Launches.h"
#include "tests/support/TempHome.h"

namespace {

struct PlaceCase
{
    const char *name;
    bool (*place)(const QString &path);
};

// A FIFO at session.json, bases.json, records.json, instance.socket and the
// settings file, then links to /dev/zero at the first three: the launch
// reaches its window and listens as the running copy (which it does only
// after the window is shown). The settings file's FIFO is moved aside, which
// also shows that the file checked is the one Qt's settings read.
TEST(OwnFilesLaunchTest, NothingInAnOwnFilesPlaceStopsTheWindow)
{
    const PlaceCase cases[] = {
        {"FIFOs",
         [](const QString &path) {
             return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
         }},
        {"links to /dev/zero",
         [](const QString &path) { return QFile::link(QStringLiteral("/dev/zero"), path); }},
    };
    for (const PlaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome temp;
        const Launches launches(temp);
        const QString folder = launches.folder();
        const QString settings =
            temp.file(QStringLiteral("home/.config/qorvex/qorvex-toolbox.conf"));
        QDir().mkpath(folder);
        QDir().mkpath(QFileInfo(settings).absolutePath());
        QStringList places{folder + QStringLiteral("/session.json"),
                           folder + QStringLiteral("/bases.json"),
                           folder + QStringLiteral("/records.json")};
        if (std::string(c.name) == "FIFOs")
            places << SingleInstance::addressFile(folder) << settings;
        for (const QString &path : std::as_const(places))
            ASSERT_TRUE(c.place(path)) << path.toStdString();

        QProcess launch;
        launches.start(launch);
        EXPECT_TRUE(launches.listening(launch)) << launch.readAllStandardError().constData();
        launch.kill();
        launch.waitForFinished();
        if (places.contains(settings)) {
            EXPECT_FALSE(QFileInfo::exists(settings) && !QFileInfo(settings).isFile());
            EXPECT_EQ(
                QDir(QFileInfo(settings).absolutePath())
                    .entryList({QStringLiteral("qorvex-toolbox.conf.unreadable.*")}, QDir::System)
                    .size(),
                1);
        }
    }
}

} // namespace

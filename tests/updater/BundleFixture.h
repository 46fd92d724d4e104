#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "updater/InstallPlatform.h"

// Application bundles and disk images for installer tests.
namespace BundleFixture {

// A small shell script that stands in for an application's executable.
inline const QByteArray defaultExecutable = "#!/bin/sh\nexit 0\n";

// Writes "<folder>/<name>.app" with Contents/Info.plist (the short version
// only when given), Contents/MacOS/<name> (executable) and a resource of
// `resourceSize` bytes derived from the version. Returns the bundle's path.
QString makeBundle(const QString &folder, const QString &name, std::optional<QString> version,
                   const QByteArray &executable = defaultExecutable, qsizetype resourceSize = 4096);

// How an image stores the modes of its folders and files.
enum class ImageModes
{
    asGiven,  // as in the source folder ("-R")
    readOnly, // the usual build ("-r"): nothing writable, folders r-x
};

// Makes an ISO 9660 image with Rock Ridge (run bits, links) of the folder's
// contents with xorriso; returns the image path, or empty on failure.
QString makeImage(const QString &sourceFolder, const QString &imagePath,
                  ImageModes modes = ImageModes::asGiven);

// The permission bits of an entry, links not followed.
int modeOf(const QString &path);

// Every entry below the folder, the folder itself as ".", as "<path> <octal
// mode>" or "<path> -> <target>" for a link, in name order.
QString modesOf(const QString &folder);

// The bundle's short version as its Info.plist says; nothing when absent.
std::optional<QString> versionOf(const QString &bundle);

// Every entry below the folder with its kind, mode and content digest, in
// name order: equal texts mean equal trees.
QString treeOf(const QString &folder);

// The folders "qorvex-update-*" in the temporary folder.
QStringList mountPoints();

} // namespace BundleFixture

// The real installation platform with the running application placed in a
// test's folder, and any tool replaced.
class FixturePlatform final : public InstallPlatform
{
public:
    QString application;
    std::optional<QString> copyToolPath;
    bool unreplaceable = false;
    mutable QStringList openedImages;
    mutable QStringList relaunched; // the applications startAfterExit was asked for
    mutable int terminations = 0;
    mutable QList<int> mountPointModes; // each mount point's mode as attach found it

    QString runningApplication() const override { return application; }
    QString copyTool() const override { return copyToolPath.value_or(InstallPlatform::copyTool()); }
    bool isUnreplaceable(const QString &app) const override
    {
        return unreplaceable || InstallPlatform::isUnreplaceable(app);
    }
    void attach(const QString &image, const QString &mountPoint) const override
    {
        mountPointModes.append(BundleFixture::modeOf(mountPoint));
        InstallPlatform::attach(image, mountPoint);
    }
    void openImage(const QString &image) const override { openedImages.append(image); }
    bool startAfterExit(const QString &app, qint64) const override
    {
        relaunched.append(app);
        return true;
    }
    void terminateApplication() const override { ++terminations; }
};

// Installs a platform for the scope of a test.
class ScopedPlatform final
{
public:
    explicit ScopedPlatform(InstallPlatform &platform) { InstallPlatform::install(&platform); }
    ~ScopedPlatform() { InstallPlatform::install(nullptr); }
    Q_DISABLE_COPY_MOVE(ScopedPlatform)
};

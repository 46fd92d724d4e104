/*
 * Builds the files that installer tests run against and turns folder trees into text that can be
 * compared. makeBundle lays out a bundle's plist, executable, version-seeded resource and a
 * relative link, all through writeFile, which stops the whole run if any write fails. makeImage
 * packs a folder by running xorriso as a separate process. treeOf and modesOf walk a folder
 * recursively and sort their lines, so two walks of equal trees give equal strings. modeOf reads
 * permission bits without following links.
 */
#include "tests/updater/BundleFixture.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "engine/platform/BundleInfo.h"

namespace BundleFixture {

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Missing parent folders are made first, so callers can write a deep path in one call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure, and qFatal ends the run rather than leaving a half-built
    // fixture behind.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
}

} // namespace

QString makeBundle(const QString &folder, const QString &name, std::optional<QString> version,
                   const QByteArray &executable, qsizetype resourceSize)
{
    const QString bundle = folder + u'/' + name + QStringLiteral(".app");
    QByteArray plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "\t<key>CFBundleIdentifier</key>\n\t<string>com.qorvex.toolbox</string>\n"
        "\t<key>CFBundleExecutable</key>\n\t<string>" +
        name.toUtf8() + "</string>\n";
    // Without a version the key is left out entirely, which is the absent case that versionOf
    // reports as nothing.
    if (version)
        plist += "\t<key>CFBundleShortVersionString</key>\n\t<string>" + version->toUtf8() +
                 "</string>\n";
    plist += "</dict>\n</plist>\n";
    writeFile(bundle + QStringLiteral("/Contents/Info.plist"), plist);
    const QString exe = bundle + QStringLiteral("/Contents/MacOS/") + name;
    writeFile(exe, executable);
    // The run bits for owner, group and others are added to whatever mode the write left, so the
    // script can be executed.
    QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner | QFile::ExeGroup |
                                   QFile::ExeOther);
    // The resource repeats the version's bytes, so bundles of different versions differ in
    // content. For example, version "2.0" with size 5 gives "2.02.", and with no version the seed
    // is "none".
    QByteArray resource(resourceSize, '\0');
    const QByteArray seed = version.value_or(QStringLiteral("none")).toUtf8();
    for (qsizetype i = 0; i < resource.size(); ++i)
        resource[i] = seed.at(i % seed.size());
    writeFile(bundle + QStringLiteral("/Contents/Resources/data.bin"), resource);
    // The relative link Contents/current -> MacOS/<name> gives every bundle a symlink that images
    // and tree comparisons have to carry through.
    QFile::link(QStringLiteral("MacOS/") + name, bundle + QStringLiteral("/Contents/current"));
    return bundle;
}

QString makeImage(const QString &sourceFolder, const QString &imagePath, ImageModes modes)
{
    QProcess xorriso;
    // Output and errors are merged so that the failure log below shows both.
    xorriso.setProcessChannelMode(QProcess::MergedChannels);
    xorriso.start(QStringLiteral("xorriso"),
                  {QStringLiteral("-as"), QStringLiteral("mkisofs"),
                   modes == ImageModes::readOnly ? QStringLiteral("-r") : QStringLiteral("-R"),
                   QStringLiteral("-quiet"), QStringLiteral("-o"), imagePath, sourceFolder});
    // The process gets up to 20 seconds. A timeout and a non-zero exit both return an empty string
    // and log the tool's output.
    if (!xorriso.waitForFinished(20000) || xorriso.exitCode() != 0) {
        qWarning("xorriso failed: %s", xorriso.readAll().constData());
        return {};
    }
    return imagePath;
}

std::optional<QString> versionOf(const QString &bundle)
{
    return BundleInfo::value(bundle, QStringLiteral("CFBundleShortVersionString"));
}

QString treeOf(const QString &folder)
{
    QStringList lines;
    // Hidden and system entries are included, "." and ".." are not, and subfolders are walked.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QString line = QDir(folder).relativeFilePath(path) + u' ';
        // Links are tested before isDir because QFileInfo follows links, so a link to a folder
        // would otherwise be recorded as "dir". If the target cannot be read, the error is dropped
        // and the target comes out empty.
        if (info.isSymLink()) {
            std::error_code ignored;
            line += QStringLiteral("link ") +
                    QString::fromStdString(
                        std::filesystem::read_symlink(QFile::encodeName(path).constData(), ignored)
                            .string());
        } else if (info.isDir()) {
            line += QStringLiteral("dir");
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            // Files are recorded with their permissions in hex and a SHA-256 of their bytes, so a
            // change to either changes the line.
            line +=
                QStringLiteral("file ") + QString::number(int(info.permissions()), 16) + u' ' +
                QString::fromLatin1(
                    QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        }
        lines.append(line);
    }
    // Sorting removes any dependence on the order in which the iterator visits entries.
    lines.sort();
    return lines.join(u'\n');
}

int modeOf(const QString &path)
{
    struct stat info = {};
    // lstat reports a link's own mode rather than its target's. A failed call gives -1, which
    // modesOf prints as "-1".
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask keeps the permission, set-id and sticky bits and drops the file type, so a regular
    // file with mode 0100755 gives 0755.
    return static_cast<int>(info.st_mode & 07777);
}

QString modesOf(const QString &folder)
{
    // The folder itself goes in as ". <octal mode>". The later sort places it by name along with
    // everything else.
    QStringList lines{QStringLiteral(". ") + QString::number(modeOf(folder), 8)};
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        // Links are listed by their target instead of a mode.
        if (QFileInfo(path).isSymLink()) {
            std::error_code ignored;
            lines.append(name + QStringLiteral(" -> ") +
                         QFile::decodeName(std::filesystem::read_symlink(
                                               QFile::encodeName(path).constData(), ignored)
                                               .c_str()));
        } else {
            lines.append(name + u' ' + QString::number(modeOf(path), 8));
        }
    }
    lines.sort();
    return lines.join(u'\n');
}

QStringList mountPoints()
{
    // Only direct entries of the temporary folder that match the pattern are listed, hidden ones
    // included.
    return QDir(QDir::tempPath())
        .entryList({QStringLiteral("qorvex-update-*")}, QDir::AllEntries | QDir::Hidden);
}

} // namespace BundleFixture

/*
 * Decides whether a folder is a usable application bundle and, if so, gives the path of its
 * executable. Every check reads the entry itself through symlink_status, so a link at any checked
 * place fails the check instead of being followed. The folder layout is checked first, then
 * BundleInfo supplies the executable's name. For example, "/x/Tool.app" whose plist names "Tool"
 * yields "/x/Tool.app/Contents/MacOS/Tool".
 */
#include "updater/ApplicationBundle.h"

#include <filesystem>
#include <system_error>

#include <QFile>
#include <QFileInfo>

#include "engine/platform/BundleInfo.h"

namespace {

namespace fs = std::filesystem;

// The entry itself, never what a link at its place points to.
fs::file_status entryStatus(const QString &path)
{
    // A failed lookup is not reported; its status is neither a directory nor a regular file, so
    // every check made on it fails.
    std::error_code ignored;
    return fs::symlink_status(fs::path(QFile::encodeName(path).constData()), ignored);
}

bool isRealFolder(const QString &path)
{
    return fs::is_directory(entryStatus(path));
}

// Rejects "", ".", "..", and any name holding '/' or NUL, so that appending the name to MacOS can
// only name an entry directly inside that folder.
bool isBareName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(u'\0'));
}

} // namespace

namespace ApplicationBundle {

std::optional<QString> executable(const QString &bundle)
{
    const QString contents = bundle + QStringLiteral("/Contents");
    const QString macOS = contents + QStringLiteral("/MacOS");
    if (QFileInfo(bundle).suffix() != u"app" || !isRealFolder(bundle) || !isRealFolder(contents) ||
        !isRealFolder(macOS) ||
        !fs::is_regular_file(entryStatus(contents + QStringLiteral("/Info.plist"))))
        return std::nullopt;

    const auto info = BundleInfo::read(bundle);
    if (!info || !isBareName(info->executable))
        return std::nullopt;
    const QString path = macOS + u'/' + info->executable;
    const fs::file_status status = entryStatus(path);
    // At least one execute bit must be set: mode 0644 is refused, while 0744 or 0711 passes.
    constexpr fs::perms anyExecute =
        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    if (!fs::is_regular_file(status) || (status.permissions() & anyExecute) == fs::perms::none)
        return std::nullopt;
    return path;
}

} // namespace ApplicationBundle

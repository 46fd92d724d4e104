/*
 * Finds an application's bundle identifier by name. It checks for a "<name>.app" folder in each of
 * the platform's application folders, in order, and then compares the names of the running
 * applications. Everything goes through Platform::current(), so an installed fake replaces both
 * lookups.
 */
#include "engine/AppControl.h"

#include <QFileInfo>

#include "engine/BundleInfo.h"
#include "engine/Platform.h"

namespace AppControl {

std::optional<QString> bundleID(const QString &appNamed)
{
    const Platform &platform = Platform::current();
    for (const QString &folder : platform.applicationFolders()) {
        const QString bundle = folder + u'/' + appNamed + QStringLiteral(".app");
        if (!QFileInfo(bundle).isDir())
            continue;
        // A bundle with no readable Info.plist or an empty identifier does not end the search;
        // later folders and the running applications are still tried.
        if (const auto info = BundleInfo::read(bundle); info && !info->identifier.isEmpty())
            return info->identifier;
    }
    for (const RunningApplication &app : platform.runningApplications()) {
        if (app.localizedName == appNamed)
            return app.bundleID;
    }
    return std::nullopt;
}

} // namespace AppControl

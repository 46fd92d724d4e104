#include "engine/Platform.h"

#include <QDir>
#include <QFileInfo>

#include "engine/BundleInfo.h"

namespace {
Platform *installed = nullptr;

// The bundle folder ("/x/Name.app") an executable path lies in, if any.
std::optional<QString> bundleOfExecutable(const QString &executable)
{
    const qsizetype at = executable.indexOf(QStringLiteral(".app/Contents/MacOS/"));
    if (at < 0)
        return std::nullopt;
    return executable.left(at + 4);
}
} // namespace

QStringList Platform::applicationFolders() const
{
    return {QStringLiteral("/Applications"), QDir::homePath() + QStringLiteral("/Applications")};
}

QList<RunningApplication> Platform::runningApplications() const
{
    QList<RunningApplication> apps;
    const QDir proc(QStringLiteral("/proc"));
    const auto entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        // Scripts run their interpreter as the executable; the command line
        // then names the bundle's executable as its first argument.
        QStringList candidates{
            QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget()};
        QFile cmdline(proc.filePath(entry + QStringLiteral("/cmdline")));
        if (cmdline.open(QIODevice::ReadOnly)) {
            const auto args = cmdline.readAll().split('\0');
            for (qsizetype i = 0; i < args.size() && i < 3; ++i)
                candidates.append(QString::fromLocal8Bit(args[i]));
        }
        for (const QString &candidate : std::as_const(candidates)) {
            const auto bundle = bundleOfExecutable(QDir::cleanPath(candidate));
            if (!bundle)
                continue;
            RunningApplication app;
            app.pid = pid;
            app.bundlePath = *bundle;
            app.localizedName = QFileInfo(*bundle).completeBaseName();
            if (const auto info = BundleInfo::read(*bundle); info && !info->identifier.isEmpty())
                app.bundleID = info->identifier;
            apps.append(app);
            break;
        }
    }
    return apps;
}

Platform &Platform::current()
{
    static Platform real;
    return installed ? *installed : real;
}

void Platform::install(Platform *platform)
{
    installed = platform;
}

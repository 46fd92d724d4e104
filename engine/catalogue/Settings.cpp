#include "engine/catalogue/Settings.h"

#include <QProcessEnvironment>

#include "BuildSettings.h"

namespace {
std::optional<QString> environmentValue(const QString &name)
{
    const auto env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(name))
        return std::nullopt;
    return env.value(name);
}
} // namespace

QString defaultSite()
{
    return QString::fromUtf8(BuildSettings::defaultSite);
}

QString keyPrefix()
{
    return QString::fromUtf8(BuildSettings::keyPrefix);
}

QString siteFrom(const std::optional<QString> &value)
{
    return value ? *value : defaultSite();
}

const QString &SITE()
{
    static const QString site = siteFrom(environmentValue(QStringLiteral("QORVEX_SITE")));
    return site;
}

bool SNAPSHOT_MODE()
{
    static const bool snapshot = environmentValue(QStringLiteral("QORVEX_SNAPSHOT")).has_value();
    return snapshot;
}

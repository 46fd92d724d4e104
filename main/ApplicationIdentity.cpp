#include "main/ApplicationIdentity.h"

#include <algorithm>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

ApplicationIdentity ApplicationIdentity::fromBundleIdentifier(const QString &identifier)
{
    QStringList parts = identifier.split(u'.', Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return {parts.value(0), {}};
    // The last part names the product; the parts before it, reversed, the domain.
    parts.removeLast();
    ApplicationIdentity identity;
    identity.organisation = parts.last();
    std::reverse(parts.begin(), parts.end());
    identity.domain = parts.join(u'.');
    return identity;
}

void ApplicationIdentity::install()
{
    const ApplicationIdentity identity =
        fromBundleIdentifier(QStringLiteral(QORVEX_BUNDLE_IDENTIFIER));
    QCoreApplication::setOrganizationName(identity.organisation);
    QCoreApplication::setOrganizationDomain(identity.domain);
    QCoreApplication::setApplicationName(QStringLiteral("qorvex-toolbox"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("qorvex 工具箱"));
}

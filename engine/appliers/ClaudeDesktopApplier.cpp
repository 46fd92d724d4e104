#include "engine/writer/Writer.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonValue>

#include "engine/editors/JsonEntries.h"

namespace {

const QString deploymentMode = QStringLiteral("deploymentMode");
const QString thirdParty = QStringLiteral("3p");

} // namespace

void Writer::applyClaudeDesktop(const QString &key, const QStringList &models, const QString &base)
{
    QJsonObject boot = readJSON(cdBoot());
    boot.insert(deploymentMode, thirdParty);
    writeOwnJSON(boot, cdBoot());

    // The "3p" configuration is only switched when the application made one.
    if (QFileInfo::exists(cd3p())) {
        QJsonObject config = readJSON(cd3p());
        config.insert(deploymentMode, thirdParty);
        writeOwnJSON(config, cd3p());
    }

    // Read first, so members the application added to the entry stay.
    QJsonObject entry = readJSON(cdEntry());
    entry.insert(QStringLiteral("inferenceProvider"), QStringLiteral("gateway"));
    entry.insert(QStringLiteral("inferenceGatewayBaseUrl"), base);
    entry.insert(QStringLiteral("inferenceGatewayApiKey"), key);
    entry.insert(QStringLiteral("inferenceGatewayAuthScheme"), QStringLiteral("bearer"));
    entry.insert(QStringLiteral("inferenceModels"),
                 QJsonArray::fromStringList(claudeModels(models)));
    entry.insert(QStringLiteral("disableDeploymentModeChooser"), true);
    if (!entry.contains(QStringLiteral("coworkEgressAllowedHosts")))
        entry.insert(QStringLiteral("coworkEgressAllowedHosts"), QJsonArray{QStringLiteral("*")});
    writeJSON(entry, cdEntry());

    QJsonObject meta = readJSON(cdMeta());
    // A list holding anything but objects is dropped whole; its backup keeps it.
    QJsonArray entries = JsonEntries::without(meta.value(QStringLiteral("entries")),
                                              QStringLiteral("id"), desktopEntryID);
    entries.append(QJsonObject{{QStringLiteral("id"), desktopEntryID},
                               {QStringLiteral("name"), QStringLiteral("qorvex")}});
    meta.insert(QStringLiteral("entries"), entries);
    meta.insert(QStringLiteral("appliedId"), desktopEntryID);
    writeOwnJSON(meta, cdMeta());
}

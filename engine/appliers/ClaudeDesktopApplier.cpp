#include "engine/writer/Writer.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonValue>

#include "engine/editors/JsonEntries.h"
#include "engine/writer/ToolFileRead.h"

namespace {

const QString deploymentMode = QStringLiteral("deploymentMode");
const QString thirdParty = QStringLiteral("3p");

} // namespace

void Writer::applyClaudeDesktop(const QString &key, const QStringList &models, const QString &base)
{
    // Every file is read before the first is written: one that cannot be
    // read stops the apply before anything changes.
    QJsonObject boot = ToolFileRead::json(cdBoot());
    // The "3p" configuration is only switched when the application made one.
    const bool has3p = QFileInfo::exists(cd3p());
    QJsonObject config = has3p ? ToolFileRead::json(cd3p()) : QJsonObject();
    // The entry is read too, so members the application added to it stay.
    QJsonObject entry = ToolFileRead::json(cdEntry());
    QJsonObject meta = ToolFileRead::json(cdMeta());

    boot.insert(deploymentMode, thirdParty);
    writeOwnJSON(boot, cdBoot());

    if (has3p) {
        config.insert(deploymentMode, thirdParty);
        writeOwnJSON(config, cd3p());
    }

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

    // A list holding anything but objects is dropped whole; its backup keeps it.
    QJsonArray entries = JsonEntries::without(meta.value(QStringLiteral("entries")),
                                              QStringLiteral("id"), desktopEntryID);
    entries.append(QJsonObject{{QStringLiteral("id"), desktopEntryID},
                               {QStringLiteral("name"), QStringLiteral("qorvex")}});
    meta.insert(QStringLiteral("entries"), entries);
    meta.insert(QStringLiteral("appliedId"), desktopEntryID);
    writeOwnJSON(meta, cdMeta());
}

/*
 * Writes a key and a base address into the dsh profile files. Both values are checked before
 * either file is touched. The credentials file then gets the key, and the patch file, which starts
 * from a header comment when it does not exist, gets the base.
 */
#include "engine/Writer.h"

#include <QFileInfo>

#include "engine/DshYAML.h"
#include "engine/SimpleYAML.h"

void Writer::applyDeepSeek(const QString &key, const QString &base)
{
    // Both values are written as plain YAML scalars, which have no escapes.
    requireFits(SimpleYAML::canHoldPlain(key), QStringLiteral("密钥"), dshCreds());
    // base + '/' is checked because patchWithBase writes the base with a trailing slash.
    requireFits(SimpleYAML::canHoldPlain(base + u'/'), QStringLiteral("API 地址"), dshPatch());

    writeText(DshYAML::credentialsWithKey(readText(dshCreds()), key), dshCreds());

    const QString patch =
        QFileInfo::exists(dshPatch())
            ? readText(dshPatch())
            : QStringLiteral(
                  "# Your patch layer for this dsh profile, applied after every bundle layer.\n");
    writeText(DshYAML::patchWithBase(patch, base), dshPatch());
}

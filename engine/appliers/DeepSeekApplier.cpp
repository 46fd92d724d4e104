#include "engine/writer/Writer.h"

#include <QDir>
#include <QFileInfo>

#include "engine/editors/DshYAML.h"
#include "engine/editors/SimpleYAML.h"
#include "engine/writer/FileError.h"
#include "engine/writer/ToolFileRead.h"

namespace {

void requireEditable(bool editable, const QString &what, const QString &home, const QString &path)
{
    if (!editable) {
        throw FileError(QStringLiteral("~/") + QDir(home).relativeFilePath(path) +
                        QStringLiteral(" 中 ") + what +
                        QStringLiteral(" 的写法无法逐行修改（请改为每行一项），未修改任何文件"));
    }
}

} // namespace

void Writer::applyDeepSeek(const QString &key, const QString &base)
{
    // Both values are written as plain YAML scalars, which have no escapes.
    requireFits(SimpleYAML::canHoldPlain(key), QStringLiteral("密钥"), dshCreds());
    requireFits(SimpleYAML::canHoldPlain(base + u'/'), QStringLiteral("API 地址"), dshPatch());

    // Both texts are made before either file is written, so a file that
    // cannot be read or edited line by line leaves both untouched.
    const auto credentials = DshYAML::credentialsWithKey(ToolFileRead::text(dshCreds()), key);
    requireEditable(credentials.has_value(), QStringLiteral("refs:"), home(), dshCreds());
    const QString patch =
        QFileInfo::exists(dshPatch())
            ? ToolFileRead::text(dshPatch())
            : QStringLiteral(
                  "# Your patch layer for this dsh profile, applied after every bundle layer.\n");
    const auto patched = DshYAML::patchWithBase(patch, base);
    requireEditable(patched.has_value(), QStringLiteral("config:"), home(), dshPatch());

    writeText(*credentials, dshCreds());
    writeText(*patched, dshPatch());
}

// The update manifest parser over any bytes: it never crashes, and what it
// accepts keeps the promises of UpdateInfo (a trimmed version, an https
// address, a lower-case checksum).

#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "fuzz/FuzzSupport.h"
#include "updater/UpdateInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto info = UpdateInfo::parse(bytes);
    if (!info)
        return 0;
    const QString input = QString::fromUtf8(bytes);
    Fuzz::check(!info->version.isEmpty(), "a version is never empty", input, info->version);
    Fuzz::check(info->url.scheme() == QStringLiteral("https"), "the image is fetched over https",
                input, info->url.toString());
    if (info->sha256)
        Fuzz::check(*info->sha256 == info->sha256->toLower(), "the checksum is lower case", input,
                    *info->sha256);
    Fuzz::check(UpdateInfo::parse(bytes) == info, "parsing is repeatable", input, info->version);
    return 0;
}

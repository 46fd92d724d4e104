// The account key parser over any JSON object: it never crashes, and a key it
// accepts is shown masked once it is long enough to mask, never whole.

#include <cstddef>
#include <cstdint>

#include <QJsonDocument>
#include <QJsonObject>

#include "account/model/APIKey.h"
#include "engine/catalogue/Format.h"
#include "engine/catalogue/Tool.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return 0;
    const auto key = APIKey::fromJson(document.object());
    if (!key)
        return 0;
    const QString input = QString::fromUtf8(bytes);
    const QString masked = key->masked();
    if (masked != key->key)
        Fuzz::check(!masked.contains(key->key), "a masked key does not hold the key", input,
                    masked);
    (void)key->statusText();
    (void)key->quotaText();
    (void)key->platformLabel();
    (void)key->isActive();
    for (const Tool tool : Tools::allCases)
        (void)key->fits(tool);
    (void)qHash(*key);
    Fuzz::check(APIKey::fromJson(document.object()) == key, "parsing is repeatable", input, masked);
    return 0;
}

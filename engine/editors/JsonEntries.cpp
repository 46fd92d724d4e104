/*
 * Filters shared JSON lists of objects; without reads its input through of, so an array holding
 * any non-object element yields no entries to keep at all.
 */
#include "engine/editors/JsonEntries.h"

#include <algorithm>

#include <QJsonObject>

namespace JsonEntries {

QJsonArray of(const QJsonValue &value)
{
    // toArray gives an empty array for a non-array value, and all_of accepts that empty array.
    const QJsonArray array = value.toArray();
    const bool allObjects =
        std::all_of(array.begin(), array.end(), [](const QJsonValue &e) { return e.isObject(); });
    return allObjects ? array : QJsonArray();
}

QJsonArray without(const QJsonValue &value, const QString &member, const QString &text)
{
    QJsonArray kept;
    for (const QJsonValue &entry : of(value)) {
        const QJsonValue held = entry.toObject().value(member);
        if (!(held.isString() && held.toString() == text))
            kept.append(entry);
    }
    return kept;
}

} // namespace JsonEntries

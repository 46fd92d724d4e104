/*
 * Converts an ApplyRecord to and from JSON. toJson() always writes ts, backups and created, and
 * writes keyID, keyMasked and base only when they are set. fromJson() demands the three required
 * members with their exact types. It rejects the whole record on the first malformed entry,
 * whether a required or an optional member.
 */
#include "engine/writer/ApplyRecord.h"

#include <cmath>

#include <QJsonArray>

namespace {

// Optional members: absent and null both read as nothing; any other type
// than the expected one makes the record unreadable.
template <typename T, typename Read>
bool readOptional(const QJsonObject &object, const QString &name, std::optional<T> &out, Read read)
{
    const QJsonValue value = object.value(name);
    // An absent or null member leaves out untouched and still succeeds.
    if (value.isUndefined() || value.isNull())
        return true;
    // A wrong type makes read give nullopt, which clears out and returns false.
    out = read(value);
    return out.has_value();
}

std::optional<qint64> readInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // JSON numbers arrive as doubles: 3.0 passes as 3, while 3.5 is rejected.
    if (number != std::trunc(number))
        return std::nullopt;
    return value.toInteger();
}

std::optional<QString> readString(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

QJsonObject ApplyRecord::toJson() const
{
    QJsonObject backupsObject;
    for (auto it = backups.cbegin(); it != backups.cend(); ++it)
        backupsObject.insert(it.key(), it.value());
    QJsonObject object{
        {QStringLiteral("ts"), ts},
        {QStringLiteral("backups"), backupsObject},
        {QStringLiteral("created"), QJsonArray::fromStringList(created)},
    };
    if (keyID)
        object.insert(QStringLiteral("keyID"), *keyID);
    if (keyMasked)
        object.insert(QStringLiteral("keyMasked"), *keyMasked);
    if (base)
        object.insert(QStringLiteral("base"), *base);
    return object;
}

std::optional<ApplyRecord> ApplyRecord::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue ts = object.value(QStringLiteral("ts"));
    const QJsonValue backups = object.value(QStringLiteral("backups"));
    const QJsonValue created = object.value(QStringLiteral("created"));
    // For example, ts given as a number, or created given as an object, rejects the record.
    if (!ts.isString() || !backups.isObject() || !created.isArray())
        return std::nullopt;

    ApplyRecord record;
    record.ts = ts.toString();
    const QJsonObject backupsObject = backups.toObject();
    for (auto it = backupsObject.begin(); it != backupsObject.end(); ++it) {
        // A single non-string backup value rejects the whole record, not only that entry.
        if (!it.value().isString())
            return std::nullopt;
        record.backups.insert(it.key(), it.value().toString());
    }
    for (const QJsonValue &path : created.toArray()) {
        if (!path.isString())
            return std::nullopt;
        record.created.append(path.toString());
    }
    // This check short-circuits, so the first bad optional member stops it and later ones are not
    // read.
    if (!readOptional(object, QStringLiteral("keyID"), record.keyID, readInteger) ||
        !readOptional(object, QStringLiteral("keyMasked"), record.keyMasked, readString) ||
        !readOptional(object, QStringLiteral("base"), record.base, readString))
        return std::nullopt;
    return record;
}

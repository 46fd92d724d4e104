#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

// Lists of JSON objects that a tool's file shares between its own entries
// and ours ("entries" of the desktop library index, Qwen's "openai" list).
namespace JsonEntries {

// The value as a list of entries: an array whose every element is an
// object. Anything else, an array holding one non-object included, has no
// entries: it is not repaired element by element.
QJsonArray of(const QJsonValue &value);

// The entries of the value, in their order, without those whose member is
// the given text; entries without it, or with another type, stay.
QJsonArray without(const QJsonValue &value, const QString &member, const QString &text);

} // namespace JsonEntries

#pragma once

#include <optional>

#include <QMap>
#include <QString>

// Keeps the per-tool custom API addresses in "bases.json": a tool's raw value
// to the address text. Never throws: anything unreadable reads as no custom
// addresses, and an entry that is not a text is left out.
namespace BaseStore {

QString path();
QMap<QString, QString> load();
// Writes the whole map atomically; an empty map writes an empty object. A
// file with entries that could not be read is first kept aside as
// "bases.json.unreadable.<timestamp>". The system's text of a failure, after
// which the file is as it was, or nothing when saved.
std::optional<QString> save(const QMap<QString, QString> &bases);

} // namespace BaseStore

#pragma once

#include <QMap>
#include <QString>

// Keeps the per-tool custom API addresses in "bases.json": a tool's raw value
// to the address text. Never reports a failure: anything unreadable reads as
// no custom addresses.
namespace BaseStore {

QString path();
QMap<QString, QString> load();
// Writes the whole map atomically; an empty map writes an empty object.
void save(const QMap<QString, QString> &bases);

} // namespace BaseStore

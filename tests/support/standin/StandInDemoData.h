#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The data a fresh stand-in service starts with: what a real account of the
// relay service sees on its first login.
namespace StandInDemoData {

// The key groups every account may use, one per platform.
QJsonArray groups();

// "/settings/toolbox": a default key for each of the eight tools, one with no
// tool and one naming a tool this toolbox does not know.
QJsonObject toolboxSettings();

// The extra API addresses "/settings/public" advertises for a service that
// answers on the given site address.
QJsonArray customEndpoints(const QString &site);

} // namespace StandInDemoData

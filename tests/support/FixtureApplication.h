#pragma once

#include <chrono>

#include <QByteArray>
#include <QString>

#include "tests/support/TempHome.h"

// Writes the application bundle "<name>.app" below the folder: an Info.plist
// with the identifier, and an executable shell script that runs the set-up
// lines (a trap for TERM, say), creates "<executable>.ready" and then idles,
// waking every `idle`, until it is ended. Returns the executable's path.
QString writeFixtureApplication(const TempHome &folder, const QString &name, const QString &id,
                                const QByteArray &setup, std::chrono::milliseconds idle);

#pragma once

#include <QString>

class QSettings;

// Settings written before the application had an organisation lie in Qt's
// "Unknown Organization" folder. They move once into the application's own
// settings, so nobody's sidebar width or skipped version is lost.
namespace SettingsMigration {

// The file the settings went to without an organisation.
QString oldFile();

// Copies every key of the old file that `settings` lacks (a value already in
// `settings` is newer and stays), then removes the old file once `settings`
// holds them. Nothing happens when there is no old file.
void migrate(const QString &oldFile, QSettings &settings);

// migrate() from oldFile() into the application's settings.
void run();

} // namespace SettingsMigration

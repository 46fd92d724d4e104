#pragma once

#include <QString>
#include <QStringList>

class WebConsoleInterface;

// Loads the web console plugin, and with it the web engine, the first time a
// web page is shown; never at start. Before loading it makes the global
// share context the web engine needs to start (GlobalShareContext). Main
// thread only.
namespace WebConsoleLoader {

// The plugin's file name ("qorvex-webconsole.so").
QString fileName();
// Where the plugin is looked for: next to the executable, inside the bundle.
QStringList searchFolders();

// The loaded plugin, loading it on the first call; nothing when web pages
// cannot be shown in this session, and then unavailableReason() says why.
WebConsoleInterface *webConsole();
// Whether the plugin has been loaded (without loading it).
bool loaded();
// A sentence for the user on why web pages cannot be shown; empty while
// nothing failed.
QString unavailableReason();

// Tests: looks in these folders instead (none: where the application looks),
// and forgets an earlier failure.
void setSearchFoldersForTest(const QStringList &folders);

} // namespace WebConsoleLoader

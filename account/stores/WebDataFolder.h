#pragma once

#include <QString>

// Where the web pages keep their cookies, local storage and cache:
// "<application folder>/WebData", one numbered folder per web profile.
QString webDataFolder();

// The web engine also keeps a folder of its own per profile, named after the
// profile's storage name, "qorvex-web-<number>", in this folder
// ("<application data>/QtWebEngine").
QString webEngineFolder();
QString webProfileName(int number);
// The profile number of such a folder's name; 0 for any other name.
int webProfileNumber(const QString &name);

// Removes what the web pages stored, while no web page uses it: the web
// login cleared without starting the web engine.
void removeWebData();

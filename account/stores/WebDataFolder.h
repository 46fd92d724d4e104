#pragma once

#include <QString>

// Where the web pages keep their cookies, local storage and cache:
// "<application folder>/WebData", one numbered folder per web profile.
QString webDataFolder();

// Removes what the web pages stored, while no web page uses it: the web
// login cleared without starting the web engine.
void removeWebData();

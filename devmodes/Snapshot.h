#pragma once

#include <memory>

#include <QString>

class AppModel;

// Renders the main screens from fixed demo data into PNG files, without a
// network, without the user's tool configuration and without a window.
namespace Snapshot {

// A model on a fresh, never created demo home, filled with the demo account
// when logged in.
std::unique_ptr<AppModel> demoModel(bool loggedIn);

// Writes the nine screens into the folder and prints "wrote <name>.png" for
// each; a folder that cannot be written still gets every line.
void render(const QString &folder);

} // namespace Snapshot

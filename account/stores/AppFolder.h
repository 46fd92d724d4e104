#pragma once

#include <QString>

// The application's own folder, "Library/Application Support/qorvex-toolbox"
// under the home folder of the user running the process. The session and the
// custom addresses always live here, whatever home folder a model works on.
QString appFolder();

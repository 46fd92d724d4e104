#pragma once

#include <QProcessEnvironment>
#include <QString>

// The test installation of a disk image from the command line: with
// QORVEX_TEST_INSTALL_DMG naming an image file (and QORVEX_TEST_INSTALL_VERSION
// the version it must hold, empty when absent), the process installs it over
// its own bundle, prints one line and ends. Runs before any window, model or
// updater exists.
namespace TestInstall {

// Whether the environment asks for it: QORVEX_TEST_INSTALL_DMG is present.
bool requested(const QProcessEnvironment &environment);

// Installs and prints "installed <path>" (status 0) or
// "install failed: <message>" (status 1) on standard output.
int run(const QProcessEnvironment &environment);

} // namespace TestInstall

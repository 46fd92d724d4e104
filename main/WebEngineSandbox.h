#pragma once

#include <QProcessEnvironment>

// The web engine refuses to start as root with its sandbox on, and ends the
// whole process when it tries. The application never turns the sandbox off
// itself: whoever runs it as root (a container, CI) does so in the
// environment, or gets no web pages in that session.
namespace WebEngineSandbox {

// Whether starting the web engine would end the process: running as root
// (user id 0) while neither QTWEBENGINE_DISABLE_SANDBOX nor a "--no-sandbox"
// in QTWEBENGINE_CHROMIUM_FLAGS turns the sandbox off.
bool refusesToStart(const QProcessEnvironment &environment, unsigned userId);

// The same for this process.
bool refusesToStart();

} // namespace WebEngineSandbox

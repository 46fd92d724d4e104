#pragma once

#include <chrono>
#include <optional>

#include <QProcessEnvironment>
#include <QString>

// The developer runs chosen from the environment before anything else exists.
namespace StartupMode {

// The folder the snapshot mode writes into: QORVEX_SNAPSHOT's value, the
// empty text included, whenever the variable is present.
std::optional<QString> snapshotFolder(const QProcessEnvironment &environment);

// Whether QORVEX_FRAME_REPORT asks the window to report its first frame and
// its idle memory on standard output, then quit (the start-up benchmark).
bool frameReportRequested(const QProcessEnvironment &environment);

// How long a launch waits for the running copy's lock before it gives up:
// QORVEX_LAUNCH_WAIT_MS shortens it (tests), nothing makes it longer.
std::chrono::milliseconds launchWaitLimit(const QProcessEnvironment &environment);

// The snapshot mode needs no display: without one, Qt renders off screen.
void renderOffscreenWithoutDisplay(const QProcessEnvironment &environment);

} // namespace StartupMode

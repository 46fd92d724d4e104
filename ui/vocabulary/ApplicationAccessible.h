#pragma once

// The application as assistive tools meet it: Qt's own reading, less the
// windows nobody sees. A web view renders its page through a Qt Quick window
// that is never shown (titled "Offscreen"); Qt lists every top-level window,
// so screen readers found a second, empty frame beside the real one. The
// page stays readable inside the view that shows it.
namespace ApplicationAccessible {

// Once per application; later calls do nothing.
void install();

} // namespace ApplicationAccessible

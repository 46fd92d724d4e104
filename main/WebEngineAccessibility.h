#pragma once

// Whether the web engine builds its pages' accessibility. Qt WebEngine keeps
// it off on Linux unless QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY is set when
// it starts (it costs time and memory nobody uses otherwise); once on, it
// follows Qt's own accessibility, which is active while a screen reader or
// another assistive tool listens.
namespace WebEngineAccessibility {

// Called once, just before the web engine starts: switches the pages'
// accessibility on when an assistive tool listens now. A setting in the
// environment the user made stays as it is.
void prepare();

} // namespace WebEngineAccessibility

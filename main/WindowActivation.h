#pragma once

#include "main/LaunchToken.h"

class QWidget;

namespace WindowActivation {

// Shows the window, un-minimised and raised, and asks the window system to
// give it the focus with the launcher's token of a later launch. Where the
// window system still keeps the focus elsewhere, the window asks for the
// user's attention instead.
void bringForward(QWidget &window, const LaunchToken &token);

// The user-interaction time that a startup id carries after "_TIME", or 0.
quint32 startupTime(const QString &startupId);

} // namespace WindowActivation

#pragma once

#include <QStringList>

class QWidget;

// Shows the window and makes it active (on screen, also when it was shown
// off screen before); false when it never became active.
bool activate(QWidget *window);

// Presses Tab (Shift+Tab when `backwards`) `presses` times on whatever has
// the focus, as the keyboard does, and gives the object name of each widget
// the focus lands on ("-" for none).
QStringList tabWalk(int presses, bool backwards = false);

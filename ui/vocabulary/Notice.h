#pragma once

class QWidget;

// A message that assistive tools announce when it appears, as native
// toolkits announce their in-window notifications: the widget is a
// notification named by its text (a label's text, else its accessible
// name), its controls are its only parts, and each time it is shown it
// raises an alert. Mark a widget before it is first shown.
namespace Notice {

void mark(QWidget *widget);
bool isMarked(const QWidget *widget);

} // namespace Notice

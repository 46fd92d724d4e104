#pragma once

class QWidget;

// Takes every direct child widget out of the container at once and deletes it
// later, so a child may start its own removal from one of its signals.
void clearWidgets(QWidget *container);
// The same for one widget.
void discardWidget(QWidget *widget);

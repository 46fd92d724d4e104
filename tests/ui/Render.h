#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

// Lays the widget out at `size` (its size hint, or the height its width
// needs, when a dimension is 0), renders it at device pixel ratio 2 on the
// page background and saves it as <name>.png in the build's render folder,
// for a person to look at.
QImage renderWidget(QWidget *widget, const QString &name, QSize size = {});

// Renders the widget as it is now, without laying it out again (a focus ring
// and the like stay), at device pixel ratio 2, and saves it as <name>.png.
QImage renderAsShown(QWidget *widget, const QString &name);

// The colour of the rendered pixel at a point given in device-independent
// pixels.
QColor pixelAt(const QImage &image, QPointF point);

// Shows the widget off screen and lets pending layout and paint events run.
void settle(QWidget *widget);

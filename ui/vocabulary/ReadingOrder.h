#pragma once

#include <QList>

class QWidget;

// Tab follows what a person reads: top to bottom, then left to right, as the
// views are laid out, whatever order their widgets were made in (a page
// rebuilds its cards long after its other rows were made).
namespace ReadingOrder {

// The widgets under `root` that Tab stops at, in reading order: the items of
// each layout in layout order (a scroll area's content in its place), or the
// children in order where a widget has no layout. Hidden ones are included:
// Tab passes over them until they show.
QList<QWidget *> of(QWidget *root);

// Makes the focus chain under `root` follow of(root).
void apply(QWidget *root);

} // namespace ReadingOrder

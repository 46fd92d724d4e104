#pragma once

class QAbstractScrollArea;

// A thin, quiet vertical scroll bar in the line colour, without arrows: the
// look every scrolling area of the window shares.
void applyQuietScrollBar(QAbstractScrollArea *area);

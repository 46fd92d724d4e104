/*
 * Restyles the area's vertical bar with a style sheet: 6 px wide on a transparent track, with a
 * rounded handle in the line colour at least 24 px tall. The arrow buttons are reduced to zero
 * height.
 */
#include "ui/QuietScrollBar.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include "ui/Palette.h"

void applyQuietScrollBar(QAbstractScrollArea *area)
{
    area->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
                       " QScrollBar::handle:vertical { background: %1; border-radius: 3px;"
                       " min-height: 24px; }"
                       " QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       " QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(Palette::line().name()));
}

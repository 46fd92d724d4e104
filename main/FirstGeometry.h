#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the window opens: its preferred content size where the screen's
// available area holds it with the window's frame around it, smaller where
// it does not, and centred in that area. The content's minimum gives way too,
// so that the window still fits on a screen smaller than the minimum.
struct FirstGeometry
{
    QSize size;           // the content's first size
    QSize minimum;        // the content's minimum
    QPoint framePosition; // the frame's top-left corner

    friend bool operator==(const FirstGeometry &, const FirstGeometry &) = default;

    // `frame` is what surrounds the content: the title bar and borders of
    // the window manager, the menu bar.
    static FirstGeometry of(const QRect &available, const QSize &preferred, const QSize &minimum,
                            const QMargins &frame);
};

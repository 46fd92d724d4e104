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
    QSize size;             // the content's first size
    QSize minimum;          // the content's minimum
    QPoint framePosition;   // the frame's top-left corner
    bool maximised = false; // opens maximised: the window system fits it

    friend bool operator==(const FirstGeometry &, const FirstGeometry &) = default;

    // `frame` is what surrounds the content: the title bar and borders of
    // the window manager, the menu bar. `unseen` is room for panels that the
    // window system takes from the area without saying so: where it is kept
    // and the preferred size does not fit, the window opens maximised, as
    // only the window system knows the area left to it.
    static FirstGeometry of(const QRect &available, const QSize &preferred, const QSize &minimum,
                            const QMargins &frame, const QMargins &unseen = {});
};

#include "main/FirstGeometry.h"

#include <algorithm>

FirstGeometry FirstGeometry::of(const QRect &available, const QSize &preferred,
                                const QSize &minimum, const QMargins &frame)
{
    const QSize around(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize room = (available.size() - around).expandedTo(QSize(1, 1));
    FirstGeometry geometry;
    geometry.size = preferred.boundedTo(room);
    geometry.minimum = minimum.boundedTo(geometry.size);
    const QSize outer = geometry.size + around;
    geometry.framePosition =
        available.topLeft() + QPoint(std::max(0, (available.width() - outer.width()) / 2),
                                     std::max(0, (available.height() - outer.height()) / 2));
    return geometry;
}

#include "main/FirstGeometry.h"

#include <algorithm>

FirstGeometry FirstGeometry::of(const QRect &available, const QSize &preferred,
                                const QSize &minimum, const QMargins &frame, const QMargins &unseen)
{
    const QMargins around = frame + unseen;
    const QSize aroundSize(around.left() + around.right(), around.top() + around.bottom());
    const QSize room = (available.size() - aroundSize).expandedTo(QSize(1, 1));
    FirstGeometry geometry;
    geometry.size = preferred.boundedTo(room);
    geometry.minimum = minimum.boundedTo(geometry.size);
    geometry.maximised = !unseen.isNull() && geometry.size != preferred;
    const QSize outer = geometry.size + aroundSize;
    geometry.framePosition =
        available.topLeft() + QPoint(std::max(0, (available.width() - outer.width()) / 2),
                                     std::max(0, (available.height() - outer.height()) / 2));
    return geometry;
}

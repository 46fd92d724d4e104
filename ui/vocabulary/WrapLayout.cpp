/*
 * Lays out items in left-aligned rows that wrap like words, recomputing everything on each call
 * from the items' size hints. idealSizes narrows any item wider than the row to the row's width or
 * its minimum width, whichever is larger. sizeThatFits and placements then walk those sizes with
 * the same row-breaking rule: the first measures the result, the second produces rectangles.
 * heightForWidth, sizeHint and minimumSize wrap these measurements with the contents margins, and
 * setGeometry gives each visible item the rectangle at the same index in placements.
 */
#include "ui/vocabulary/WrapLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QWidget>

WrapLayout::WrapLayout(qreal spacing, QWidget *parent)
    : QLayout(parent)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout()
{
    // The layout owns its items: takeAt removes each one from m_items and the loop deletes it, and
    // takeAt(0) returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void WrapLayout::setWrapSpacing(qreal spacing)
{
    m_spacing = spacing;
    // Spacing moves the wrap points, so the layout is invalidated and the next pass measures
    // again.
    invalidate();
}

QList<QLayoutItem *> WrapLayout::visibleItems() const
{
    QList<QLayoutItem *> result;
    for (QLayoutItem *item : m_items)
        if (!item->isEmpty())
            result.append(item);
    return result;
}

QList<QSizeF> WrapLayout::idealSizes(qreal limit) const
{
    QList<QSizeF> sizes;
    for (QLayoutItem *item : visibleItems()) {
        QSizeF size(item->sizeHint());
        // An item that can shrink is never wider than the row.
        if (size.width() > limit)
            size.setWidth(std::max<qreal>(limit, item->minimumSize().width()));
        sizes.append(size);
    }
    return sizes;
}

QSizeF WrapLayout::sizeThatFits(std::optional<qreal> width) const
{
    // No width means an infinite limit, so the wrap test never passes and every item stays on one
    // row.
    const qreal limit = width.value_or(std::numeric_limits<qreal>::infinity());
    qreal x = 0;
    qreal y = 0;
    qreal rowHeight = 0;
    qreal widest = 0;
    for (const QSizeF &size : idealSizes(limit)) {
        // The x > 0 test keeps the first item of a row from wrapping even when it alone is wider
        // than the limit.
        if (x > 0 && x + size.width() > limit) {
            y += rowHeight + m_spacing;
            x = 0;
            rowHeight = 0;
        }
        // x carries a trailing spacing after each item, and widest takes it off again; with widths
        // 40 and 50, spacing 8 and limit 100, x becomes 48 and then 106, and widest is 98.
        x += size.width() + m_spacing;
        rowHeight = std::max(rowHeight, size.height());
        widest = std::max(widest, x - m_spacing);
    }
    // With no visible items this returns 0 by 0.
    return {widest, y + rowHeight};
}

QList<QRectF> WrapLayout::placements(const QRectF &bounds) const
{
    QList<QRectF> result;
    qreal x = bounds.left();
    qreal y = bounds.top();
    qreal rowHeight = 0;
    for (const QSizeF &size : idealSizes(bounds.width())) {
        // Same break rule as sizeThatFits, measured against the right edge of the bounds, so the
        // rows placed here match the height that was measured.
        if (x > bounds.left() && x + size.width() > bounds.right()) {
            x = bounds.left();
            y += rowHeight + m_spacing;
            rowHeight = 0;
        }
        result.append(QRectF(QPointF(x, y), size));
        x += size.width() + m_spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return result;
}

void WrapLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

int WrapLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem *WrapLayout::itemAt(int index) const
{
    // Out-of-range indices return null, and QLayout relies on that to stop iterating.
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *WrapLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int WrapLayout::spacing() const
{
    // QLayout's spacing is an int, so the fractional spacing is rounded; for example, 7.5 reports
    // 8.
    return static_cast<int>(std::lround(m_spacing));
}

void WrapLayout::setSpacing(int spacing)
{
    setWrapSpacing(spacing);
}

int WrapLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // Margins come off before measuring and go back on after, and the fractional height is rounded
    // up so the last row is not clipped.
    const QSizeF size = sizeThatFits(width - margins.left() - margins.right());
    return static_cast<int>(std::ceil(size.height())) + margins.top() + margins.bottom();
}

QSize WrapLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // Unbounded width, so the hint is every item on a single row.
    const QSizeF size = sizeThatFits(std::nullopt);
    return QSize(static_cast<int>(std::ceil(size.width())),
                 static_cast<int>(std::ceil(size.height()))) +
           QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize WrapLayout::minimumSize() const
{
    // Never narrower than the widest item can shrink to, so no item is cut off.
    QSizeF widest;
    for (QLayoutItem *item : visibleItems())
        widest = widest.expandedTo(QSizeF(item->minimumSize().width(), item->sizeHint().height()));
    const QMargins margins = contentsMargins();
    return QSize(static_cast<int>(std::ceil(widest.width())),
                 static_cast<int>(std::ceil(widest.height()))) +
           QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void WrapLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    // The right edge of a QRect is one short of its extent.
    const QRectF bounds(inner.x(), inner.y(), inner.width(), inner.height());
    const QList<QRectF> places = placements(bounds);
    const QList<QLayoutItem *> items = visibleItems();
    // placements and visibleItems follow the same order, so index i names the same item in both
    // lists; toAlignedRect rounds each rectangle outward to whole pixels.
    for (qsizetype i = 0; i < items.size(); ++i)
        items.at(i)->setGeometry(places.at(i).toAlignedRect());
}

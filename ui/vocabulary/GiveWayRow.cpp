/*
 * Lays out the visible items of m_items (hidden ones report isEmpty) side by side. widthsIn
 * decides every item's width, and both setGeometry and the caller share it. sizeHint adds up the
 * ideal widths plus the gaps. minimumSize adds up the smaller of hint and minimum per item, so a
 * parent never gives less than the row can shrink to. The layout owns its items and deletes them
 * when it is destroyed.
 */
#include "ui/vocabulary/GiveWayRow.h"

#include <algorithm>

#include <QWidget>

GiveWayRow::GiveWayRow(int spacing, QWidget *parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

GiveWayRow::~GiveWayRow()
{
    // takeAt hands each item over, and the item is deleted here. Its widget is not deleted.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

QList<QLayoutItem *> GiveWayRow::visibleItems() const
{
    QList<QLayoutItem *> result;
    for (QLayoutItem *item : m_items)
        if (!item->isEmpty())
            result.append(item);
    return result;
}

int GiveWayRow::gaps(qsizetype items) const
{
    // n items have n − 1 gaps, and a negative spacing counts as 0. For example, 3 items with
    // spacing 6 take 12.
    return items > 1 ? static_cast<int>(items - 1) * std::max(0, spacing()) : 0;
}

QList<int> GiveWayRow::widthsIn(int width) const
{
    const QList<QLayoutItem *> items = visibleItems();
    QList<int> widths;
    int needed = gaps(items.size());
    for (QLayoutItem *item : items) {
        widths.append(item->sizeHint().width());
        needed += widths.last();
    }
    // A row at least as wide as needed leaves excess at or below 0, so every item keeps its hint.
    int excess = needed - width;
    // Hints 100 and 80, minimums 40 and 60, spacing 8, width 150: needed is 188 and excess 38. The
    // first item gives 38 and ends at 62; the second keeps 80. If every item reaches its minimum,
    // the rest of the excess stays and the row overflows to the right.
    for (qsizetype i = 0; i < items.size() && excess > 0; ++i) {
        // Capping the minimum at the hint means an item whose minimum exceeds its hint gives
        // nothing and never grows.
        const int minimum = std::min(widths[i], items[i]->minimumSize().width());
        const int given = std::min(excess, widths[i] - minimum);
        widths[i] -= given;
        excess -= given;
    }
    return widths;
}

void GiveWayRow::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

int GiveWayRow::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem *GiveWayRow::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *GiveWayRow::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    // Counts and hints change, so the parent must lay out again.
    invalidate();
    return item;
}

QSize GiveWayRow::sizeHint() const
{
    const QList<QLayoutItem *> items = visibleItems();
    QSize size(gaps(items.size()), 0);
    for (QLayoutItem *item : items) {
        const QSize hint = item->sizeHint();
        size = {size.width() + hint.width(), std::max(size.height(), hint.height())};
    }
    const QMargins margins = contentsMargins();
    return size.grownBy(margins);
}

QSize GiveWayRow::minimumSize() const
{
    const QList<QLayoutItem *> items = visibleItems();
    QSize size(gaps(items.size()), 0);
    for (QLayoutItem *item : items) {
        const int width = std::min(item->sizeHint().width(), item->minimumSize().width());
        size = {size.width() + width, std::max(size.height(), item->sizeHint().height())};
    }
    return size.grownBy(contentsMargins());
}

void GiveWayRow::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const QList<QLayoutItem *> items = visibleItems();
    const QList<int> widths = widthsIn(inner.width());
    int x = inner.left();
    for (qsizetype i = 0; i < items.size(); ++i) {
        // An item is never taller than the row. A hint of 20 in a row 30 high sits 5 below the
        // top.
        const int height = std::min(inner.height(), items[i]->sizeHint().height());
        const int y = inner.top() + (inner.height() - height) / 2;
        items[i]->setGeometry(QRect(x, y, widths[i], height));
        // x advances by spacing() itself, not the gap that gaps() clamps at 0.
        x += widths[i] + spacing();
    }
}

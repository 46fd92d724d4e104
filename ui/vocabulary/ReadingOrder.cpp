#include "ui/vocabulary/ReadingOrder.h"

#include <QLayout>
#include <QScrollArea>
#include <QWidget>

namespace {

void collectInside(QWidget *widget, QList<QWidget *> &order);

void collectWidget(QWidget *widget, QList<QWidget *> &order)
{
    // Another window keeps its own chain.
    if (widget->isWindow())
        return;
    if (widget->focusPolicy() & Qt::TabFocus)
        order.append(widget);
    collectInside(widget, order);
}

void collectLayout(const QLayout *layout, QList<QWidget *> &order)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget())
            collectWidget(widget, order);
        else if (const QLayout *inner = item->layout())
            collectLayout(inner, order);
    }
}

void collectInside(QWidget *widget, QList<QWidget *> &order)
{
    if (const auto *area = qobject_cast<const QScrollArea *>(widget)) {
        if (QWidget *content = area->widget())
            collectWidget(content, order);
    } else if (const QLayout *layout = widget->layout()) {
        collectLayout(layout, order);
    } else {
        for (QObject *child : widget->children())
            if (auto *childWidget = qobject_cast<QWidget *>(child))
                collectWidget(childWidget, order);
    }
}

} // namespace

namespace ReadingOrder {

QList<QWidget *> of(QWidget *root)
{
    QList<QWidget *> order;
    if (root->focusPolicy() & Qt::TabFocus)
        order.append(root);
    collectInside(root, order);
    return order;
}

void apply(QWidget *root)
{
    const QList<QWidget *> order = of(root);
    // setTabOrder returns at once for a pair already in order.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

} // namespace ReadingOrder

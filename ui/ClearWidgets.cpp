#include "ui/ClearWidgets.h"

#include <QWidget>

void clearWidgets(QWidget *container)
{
    for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        discardWidget(child);
}

void discardWidget(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    // Leaving the parent takes it out of the parent's layout at once.
    widget->setParent(nullptr);
    widget->deleteLater();
}

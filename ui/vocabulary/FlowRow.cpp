/*
 * Adds child widgets to a WrapLayout with spacing 8. Height-for-width lets parents give the row
 * more height as it wraps.
 */
#include "ui/vocabulary/FlowRow.h"

#include "ui/vocabulary/WrapLayout.h"

FlowRow::FlowRow(QWidget *parent)
    : QWidget(parent)
    , m_layout(new WrapLayout(8, this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FlowRow::addWidget(QWidget *widget)
{
    m_layout->addWidget(widget);
}

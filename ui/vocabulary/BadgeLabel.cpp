#include "ui/vocabulary/BadgeLabel.h"

#include <QPainter>

#include "ui/vocabulary/ViewText.h"

BadgeLabel::BadgeLabel(const QString &text, const QFont &font, QWidget *parent)
    : TextLabel(text, 10.5, QColor(), QFont::Normal, parent)
{
    setFont(font);
    setContentsMargins(6, 2, 6, 2);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BadgeLabel::setColors(const QColor &text, const QColor &fill)
{
    ViewText::paint(this, text);
    m_fill = fill;
    update();
}

void BadgeLabel::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    TextLabel::paintEvent(event);
}

#include "ui/vocabulary/CapsuleLabel.h"

#include <QPainter>
#include <QPainterPath>

CapsuleLabel::CapsuleLabel(const QString &text, qreal size, const QColor &textColor,
                           const QColor &fill, QMargins padding, QWidget *parent)
    : TextLabel(text, size, textColor, QFont::Normal, parent)
    , m_fill(fill)
{
    setContentsMargins(padding);
    // Never wider than its text; narrower only when it elides.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void CapsuleLabel::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const qreal radius = height() / 2.0;
        path.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(path, m_fill);
    }
    TextLabel::paintEvent(event);
}

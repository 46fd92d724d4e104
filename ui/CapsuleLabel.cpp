/*
 * Draws a fixed-size plain-text label on a pill of the fill colour. The text colour is put into
 * the palette and the padding becomes the contents margins. Painting lays down the capsule first,
 * then the label draws its text over it.
 */
#include "ui/CapsuleLabel.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/Fonts.h"

CapsuleLabel::CapsuleLabel(const QString &text, qreal size, const QColor &textColor,
                           const QColor &fill, QMargins padding, QWidget *parent)
    : QLabel(parent)
    , m_fill(fill)
{
    setTextFormat(Qt::PlainText);
    // The colour holds also inside a button, whose children default to ButtonText.
    setForegroundRole(QPalette::WindowText);
    setFont(Fonts::system(size));
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, textColor);
    setPalette(colours);
    setContentsMargins(padding);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setText(text);
}

void CapsuleLabel::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // A radius of half the height makes both ends fully round.
        const qreal radius = height() / 2.0;
        path.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(path, m_fill);
    }
    QLabel::paintEvent(event);
}

/*
 * Draws a busy indicator: a faint full ring with a 100-degree arc that a looping animation turns
 * once every 900 ms. The animation runs only while the widget is shown, and each new angle stored
 * in m_angle triggers a repaint.
 */
#include "ui/BusySpinner.h"

#include <QPainter>
#include <QVariantAnimation>

#include "ui/Palette.h"

BusySpinner::BusySpinner(int side, QWidget *parent)
    : QWidget(parent)
    , m_turn(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("busySpinner"));
    setFixedSize(side, side);
    m_turn->setStartValue(0);
    m_turn->setEndValue(360);
    m_turn->setDuration(900);
    // A loop count of -1 repeats until hideEvent stops the animation.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toInt();
        update();
    });
}

void BusySpinner::showEvent(QShowEvent *)
{
    m_turn->start();
}

void BusySpinner::hideEvent(QHideEvent *)
{
    m_turn->stop();
}

void BusySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is an eighth of the width and at least 1.5 px, so a 24 px spinner gets 3 px.
    // Insetting the box by the stroke keeps the rounded caps inside the widget.
    const qreal pen = std::max(1.5, width() / 8.0);
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    QColor track = Palette::muted();
    track.setAlphaF(0.25F);
    painter.setPen(QPen(track, pen));
    painter.drawEllipse(box);
    painter.setPen(QPen(Palette::muted(), pen, Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree, and negating the start angle makes the arc turn
    // clockwise as m_angle grows.
    painter.drawArc(box, -m_angle * 16, 100 * 16);
}

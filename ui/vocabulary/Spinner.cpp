#include "ui/vocabulary/Spinner.h"

#include <cmath>

#include <QPainter>

#include "ui/vocabulary/Palette.h"

Spinner::Spinner(qreal scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_color(Palette::muted())
{
    setFixedSize(naturalSize, naturalSize);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_phase = (m_phase + 1) % 12;
        update();
    });
}

void Spinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void Spinner::paint(QPainter &painter, const QRectF &frame, qreal diameter, const QColor &color,
                    int phase)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(frame.center());
    const qreal radius = diameter / 2;
    QPen pen(color);
    pen.setWidthF(std::max<qreal>(1.0, diameter / 9));
    pen.setCapStyle(Qt::RoundCap);
    for (int spoke = 0; spoke < 12; ++spoke) {
        // The spoke at `phase` is darkest; the ones behind it fade out.
        const int age = (phase - spoke + 12) % 12;
        QColor faded = color;
        faded.setAlphaF(static_cast<float>(color.alphaF() * (1.0 - age / 13.0)));
        pen.setColor(faded);
        painter.setPen(pen);
        const qreal angle = spoke * M_PI / 6;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.drawLine(direction * radius * 0.5, direction * radius);
    }
    painter.restore();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), naturalSize * m_scale, m_color, m_phase);
}

void Spinner::showEvent(QShowEvent *event)
{
    m_timer.start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

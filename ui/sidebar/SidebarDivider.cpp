#include "ui/sidebar/SidebarDivider.h"

#include <cmath>

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/sidebar/SidebarWidth.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/ViewText.h"

SidebarDivider::SidebarDivider(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sidebarDivider"));
    setCursor(Qt::SizeHorCursor);
    setToolTip(QStringLiteral("拖动调整侧边栏宽度"));
    setMouseTracking(true);
}

void SidebarDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect line(hitMargin, 0, lineWidth(), height());
    painter.fillRect(line,
                     isActive() ? Palette::withOpacity(Palette::brand(), 0.5) : Palette::line());
}

void SidebarDivider::enterEvent(QEnterEvent *event)
{
    setHover(true);
    QWidget::enterEvent(event);
}

void SidebarDivider::leaveEvent(QEvent *event)
{
    setHover(false);
    QWidget::leaveEvent(event);
}

void SidebarDivider::setHover(bool hover)
{
    if (m_hover == hover)
        return;
    const bool wasActive = isActive();
    m_hover = hover;
    if (wasActive != isActive())
        Q_EMIT activeChanged();
    update();
}

void SidebarDivider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    // Measured in screen coordinates, so the divider moving under the pointer
    // does not disturb the translation.
    m_pressX = event->globalPosition().x();
}

void SidebarDivider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return QWidget::mouseMoveEvent(event);
    const double translation = event->globalPosition().x() - m_pressX;
    if (!m_start) {
        if (std::abs(translation) < 1)
            return;
        m_start = m_width;
        Q_EMIT activeChanged();
    }
    m_width = SidebarWidth::dragged(*m_start, translation);
    Q_EMIT widthDragged(m_width);
}

void SidebarDivider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    const bool wasActive = isActive();
    m_start.reset();
    if (wasActive != isActive())
        Q_EMIT activeChanged();
    update();
}

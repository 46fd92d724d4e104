#include "ui/vocabulary/OverlayScrollBar.h"

#include <QAbstractScrollArea>
#include <QEvent>

#include "ui/vocabulary/Palette.h"

OverlayScrollBar *OverlayScrollBar::attach(QAbstractScrollArea *area)
{
    return new OverlayScrollBar(area);
}

OverlayScrollBar::OverlayScrollBar(QAbstractScrollArea *area)
    : QScrollBar(Qt::Vertical, area)
    , m_area(area)
{
    setObjectName(QStringLiteral("overlayScrollBar"));
    setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: %2px; margin: 0; }"
                       " QScrollBar::handle:vertical { background: %1; border-radius: 3px;"
                       " min-height: 24px; }"
                       " QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       " QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(Palette::line().name())
            .arg(thickness));
    // The area's own bar keeps its range and takes the wheel, but no width.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScrollBar *inner = area->verticalScrollBar();
    connect(inner, &QAbstractSlider::rangeChanged, this, &OverlayScrollBar::follow);
    connect(inner, &QAbstractSlider::valueChanged, this, &QAbstractSlider::setValue);
    connect(this, &QAbstractSlider::valueChanged, inner, &QAbstractSlider::setValue);
    area->installEventFilter(this);
    follow();
    place();
}

void OverlayScrollBar::follow()
{
    if (!m_area)
        return;
    const QScrollBar *inner = m_area->verticalScrollBar();
    setRange(inner->minimum(), inner->maximum());
    setPageStep(inner->pageStep());
    setSingleStep(inner->singleStep());
    setValue(inner->value());
    setVisible(inner->maximum() > inner->minimum());
    raise();
}

void OverlayScrollBar::place()
{
    if (!m_area)
        return;
    setGeometry(m_area->width() - thickness - inset, inset, thickness,
                std::max(0, m_area->height() - 2 * inset));
    raise();
}

bool OverlayScrollBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        place();
    return QScrollBar::eventFilter(watched, event);
}

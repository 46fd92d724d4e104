#include "ui/vocabulary/Card.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/vocabulary/Palette.h"

Card::Card(QWidget *content, bool highlighted, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_highlighted(highlighted)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    layout->addWidget(content);
}

void Card::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void Card::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = m_highlighted ? 1.5 : 1.0;
    // The stroke lies inside the bounds so it is never cut off.
    const QRectF shape = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    QPainterPath path;
    path.addRoundedRect(shape, cornerRadius, cornerRadius);
    painter.fillPath(path, m_highlighted ? Palette::withOpacity(Palette::brandSoft(), 0.55)
                                         : QColor(Qt::white));
    QPen pen(m_highlighted ? Palette::brand() : Palette::line());
    pen.setWidthF(width);
    painter.strokePath(path, pen);
}

Card *card(QWidget *content, bool highlighted)
{
    return new Card(content, highlighted);
}

/*
 * A fixed square that paints a rounded rectangle in its fill colour, with a SymbolLabel centred on
 * it through a layout without margins. The layout reparents the label to the tile.
 */
#include "ui/vocabulary/IconTile.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/vocabulary/SymbolLabel.h"

IconTile::IconTile(const QString &symbol, qreal symbolSize, const QColor &symbolColor, int side,
                   qreal cornerRadius, const QColor &fill, QWidget *parent)
    : QWidget(parent)
    , m_symbol(new SymbolLabel(symbol, symbolSize, symbolColor))
    , m_cornerRadius(cornerRadius)
    , m_fill(fill)
{
    // Width and height are both fixed, so the tile never stretches inside a layout.
    setFixedSize(side, side);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_symbol, 0, Qt::AlignCenter);
}

void IconTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The whole widget area is filled, with the same radius at every corner.
    path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(path, m_fill);
}

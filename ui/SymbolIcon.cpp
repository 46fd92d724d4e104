/*
 * Renders a symbol's glyph, centred and antialiased, into a transparent pixmap and wraps the
 * pixmap as an icon.
 */
#include "ui/SymbolIcon.h"

#include <cmath>

#include <QPainter>
#include <QPixmap>

#include "ui/Fonts.h"
#include "ui/Symbols.h"

QIcon symbolIcon(const QString &symbol, qreal size, const QColor &color)
{
    // Drawn at twice the size so it stays sharp on high-density screens.
    const int side = static_cast<int>(std::ceil(size));
    // For size 13.5, side is 14, so the pixmap is 28×28 device pixels. At ratio 2 it measures
    // 14×14 logical units, which the text rectangle uses.
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(color);
    painter.setFont(Fonts::symbol(size));
    painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, symbolGlyph(symbol));
    painter.end();
    return QIcon(pixmap);
}

/*
 * Paints a fixed 42×42 rounded square in the soft brand colour. The symbol's glyph sits centred on
 * it, in the brand colour and the symbol font at size 20.
 */
#include "ui/IconTile.h"

#include <QPainter>

#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/SymbolLabel.h"
#include "ui/Symbols.h"

IconTile::IconTile(const QString &symbol, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
{
    setFixedSize(42, 42);
}

void IconTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::brandSoft());
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
    painter.setPen(Palette::brand());
    painter.setFont(Symbols::font(20));
    painter.drawText(rect(), Qt::AlignCenter, Symbols::text(m_symbol));
}

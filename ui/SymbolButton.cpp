/*
 * Draws a flat clickable label: a symbol glyph in the symbol font next to the text in the button's
 * own font. Both use one colour, which turns muted when the button is disabled and fades while it
 * is pressed. The size hint measures both pieces plus a gap. Painting places them left to right,
 * swapping their order when the symbol trails.
 */
#include "ui/SymbolButton.h"

#include <QPainter>

#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"

namespace {

// Pixels between symbol and text. sizeHint and paintEvent both use it, so the drawn width matches
// the hint.
constexpr int gap = 4;

} // namespace

SymbolButton::SymbolButton(const QString &symbol, const QString &text, const QFont &font,
                           QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_color(Palette::brand())
{
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolButton::setTrailingSymbol(bool trailing)
{
    m_trailing = trailing;
    update();
}

void SymbolButton::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    // A different glyph can change the width, so the layout is asked to measure again.
    updateGeometry();
    update();
}

void SymbolButton::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize SymbolButton::sizeHint() const
{
    const QFontMetrics label(font());
    // The symbol is sized from the font's pixel size, or from 13 when the font was set in points,
    // since pixelSize() is then not positive.
    const QFontMetrics symbol(Fonts::symbol(font().pixelSize() > 0 ? font().pixelSize() : 13));
    const int symbolWidth =
        m_symbol.isEmpty() ? 0 : symbol.horizontalAdvance(symbolGlyph(m_symbol)) + gap;
    // For example, text of 60 px and a glyph of 12 px give 60 + 12 + 4 + 1 = 77 px. Without a
    // symbol neither the glyph nor the gap counts.
    return {label.horizontalAdvance(text()) + symbolWidth + 1,
            std::max(label.height(), symbol.height())};
}

void SymbolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QColor color = isEnabled() ? m_color : Palette::muted();
    // A pressed button draws at 60% opacity.
    if (isDown())
        color.setAlphaF(0.6F);
    painter.setPen(color);
    const QFont symbolFont = Fonts::symbol(font().pixelSize() > 0 ? font().pixelSize() : 13);
    const QString glyph = m_symbol.isEmpty() ? QString() : symbolGlyph(m_symbol);
    const int symbolWidth = glyph.isEmpty() ? 0 : QFontMetrics(symbolFont).horizontalAdvance(glyph);
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    QRect symbolRect(m_trailing ? textWidth + gap : 0, 0, symbolWidth, height());
    // The text moves right past the symbol and gap only when a leading symbol exists. A trailing
    // symbol starts at textWidth + gap instead.
    QRect textRect(m_trailing || glyph.isEmpty() ? 0 : symbolWidth + gap, 0, textWidth + 1,
                   height());
    if (!glyph.isEmpty()) {
        painter.setFont(symbolFont);
        painter.drawText(symbolRect, Qt::AlignCenter, glyph);
    }
    painter.setFont(font());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
}

/*
 * Paints a push button as a filled capsule holding a symbol glyph followed by the button text, and
 * sizes it to fit exactly that content. sizeHint and paintEvent share the padding constants and
 * the symbol font, so the drawn layout matches the size given to the layout.
 */
#include "ui/sidebar/QuickActionPill.h"

#include <QPainter>

#include "ui/vocabulary/ButtonAccessible.h"
#include "ui/vocabulary/FocusRing.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/SymbolLabel.h"
#include "ui/vocabulary/Symbols.h"
#include "ui/vocabulary/TextLines.h"

namespace {

constexpr int padX = 7;
constexpr int padY = 3;
constexpr int gap = 3;

QString glyph()
{
    return Symbols::text(QStringLiteral("arrow.down.circle"));
}

} // namespace

QuickActionPill::QuickActionPill(QWidget *parent)
    : QPushButton(parent)
{
    ButtonAccessible::serve(staticMetaObject.className());
    setObjectName(QStringLiteral("quickActionPill"));
    setFont(Fonts::system(10.5, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FocusRing::follow(this, -1);
}

QSize QuickActionPill::sizeHint() const
{
    const QFontMetrics text(font());
    const QFontMetrics symbol(Symbols::font(10.5));
    // Example: a 12-wide glyph and 40-wide text give 7+12+3+40+7+1 = 70; the height is the taller
    // font plus 3 above and 3 below.
    return {padX + symbol.horizontalAdvance(glyph()) + gap + text.horizontalAdvance(this->text()) +
                padX + 1,
            padY + std::max(text.height(), symbol.height()) + padY};
}

void QuickActionPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Palette::brand();
    if (isDown())
        fill.setAlphaF(0.8F);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // A radius of half the height makes both ends fully round.
    const qreal radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);

    painter.setPen(Qt::white);
    const QFont symbolFont = Symbols::font(10.5);
    const int symbolWidth = QFontMetrics(symbolFont).horizontalAdvance(glyph());
    painter.setFont(symbolFont);
    painter.drawText(QRect(padX, 0, symbolWidth, height()), Qt::AlignCenter, glyph());
    painter.setFont(font());
    // The text area starts after the glyph and gap, at the same offsets sizeHint counts.
    TextLines::draw(painter, QRect(padX + symbolWidth + gap, 0, width(), height()),
                    Qt::AlignVCenter | Qt::AlignLeft, text(), false);
}

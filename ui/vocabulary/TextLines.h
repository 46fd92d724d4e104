#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

class QFont;
class QPainter;

// Text laid out in lines of one height: the height of the font's first
// (Latin) face. Qt otherwise makes each line as tall as the tallest face it
// uses, so a line holding Chinese would be taller than a Latin one and every
// row around it would grow. Chinese glyphs fit inside the Latin line box.
namespace TextLines {

// The height of one line and the distance from one baseline to the next.
int lineHeight(const QFont &font);
int lineSpacing(const QFont &font);

// The size the text needs: each paragraph on one line when `width` is
// negative, else wrapped at word boundaries into lines no wider than `width`.
QSize measure(const QFont &font, const QString &text, int width = -1);

// Draws the text with the painter's font and pen inside `rect`, aligned by
// `alignment` (horizontal and vertical flags), each baseline at the Latin
// ascent of its line.
void draw(QPainter &painter, const QRectF &rect, int alignment, const QString &text, bool wrap);

} // namespace TextLines

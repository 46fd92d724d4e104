#pragma once

#include <QFont>
#include <QStringList>

// Sizes in the views are device-independent pixels: a "size 14" font is 14
// pixels em-high on every screen. Qt sizes fonts in points through the
// screen's logical DPI, so each size is converted once here, keeping
// fractional sizes such as 12.5.
namespace Fonts {

// The families every text is drawn with: Latin first, then Chinese.
QStringList families();
QStringList monospaceFamilies();

// The point size that draws `pixels` em-high on the primary screen.
qreal pointSize(qreal pixels);

// The em height in pixels a font draws with.
qreal pixelSize(const QFont &font);

// The system font at a size in pixels and a weight.
QFont system(qreal size, QFont::Weight weight = QFont::Normal);
// The monospaced system font.
QFont monospace(qreal size, QFont::Weight weight = QFont::Normal);

// The body font of the platform: 13 regular. Makes it the application font.
QFont body();
void installApplicationFont();

} // namespace Fonts

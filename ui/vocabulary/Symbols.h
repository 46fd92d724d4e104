#pragma once

#include <optional>

#include <QFont>
#include <QString>
#include <QStringList>

// The views name icons by symbol names ("key.fill", "arrow.clockwise"). Each
// name is drawn as one glyph of the Material Icons font; this table is the
// only place that knows which.
namespace Symbols {

struct Glyph
{
    QString materialName; // the icon's name in the font's codepoints list
    char16_t codepoint = 0;
};

// The glyph for a symbol name; nothing for a name outside the table.
std::optional<Glyph> glyph(const QString &name);
// The text that draws the symbol in font(); empty for an unknown name.
QString text(const QString &name);
// Every symbol name of the table.
QStringList names();

QString fontFamily();
// The icon font at a size in pixels. The font has one weight.
QFont font(qreal size);
// The icon font's family alone, so a widget inherits the size of its parent.
QFont inheritingFont();

} // namespace Symbols

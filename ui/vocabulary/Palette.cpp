#include "ui/vocabulary/Palette.h"

namespace Palette {

#define QORVEX_PALETTE_COLOUR(name, r, g, b)                                                       \
    const QColor &name()                                                                           \
    {                                                                                              \
        static const QColor colour = QColor::fromRgb(r, g, b);                                     \
        return colour;                                                                             \
    }

QORVEX_PALETTE_COLOUR(brand, 184, 86, 43)
QORVEX_PALETTE_COLOUR(brandSoft, 247, 232, 221)
QORVEX_PALETTE_COLOUR(sidebarBG, 243, 239, 232)
QORVEX_PALETTE_COLOUR(pageBG, 250, 248, 244)
QORVEX_PALETTE_COLOUR(line, 229, 222, 209)
QORVEX_PALETTE_COLOUR(ink, 31, 36, 33)
QORVEX_PALETTE_COLOUR(muted, 110, 116, 110)
QORVEX_PALETTE_COLOUR(ok, 47, 122, 79)
QORVEX_PALETTE_COLOUR(okSoft, 227, 241, 232)
QORVEX_PALETTE_COLOUR(warn, 154, 106, 18)
QORVEX_PALETTE_COLOUR(warnSoft, 251, 241, 220)
QORVEX_PALETTE_COLOUR(danger, 184, 50, 43)

#undef QORVEX_PALETTE_COLOUR

QColor withOpacity(const QColor &color, qreal opacity)
{
    QColor result = color;
    result.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return result;
}

} // namespace Palette

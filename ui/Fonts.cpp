/*
 * Builds the application fonts from fixed family lists. Sizes are given in pixels and converted to
 * points with the primary screen's logical DPI, so the same number means the same pixels on any
 * screen.
 */
#include "ui/Fonts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace Fonts {

QStringList families()
{
    return {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")};
}

QStringList monospaceFamilies()
{
    return {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono CJK SC")};
}

qreal pointSize(qreal pixels)
{
    qreal dpi = 96;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchY();
    if (dpi <= 0)
        dpi = 96;
    // At 96 DPI, 13 px gives 13 × 72 / 96 = 9.75 pt. Without a screen, or with a DPI that is not
    // positive, 96 is used.
    return pixels * 72.0 / dpi;
}

qreal pixelSize(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    // This inverts pointSize: dividing by the points in one pixel gives pixels back.
    return font.pointSizeF() / pointSize(1);
}

namespace {

QFont make(const QStringList &fontFamilies, qreal size, QFont::Weight weight)
{
    QFont font;
    font.setFamilies(fontFamilies);
    font.setPointSizeF(pointSize(size));
    font.setWeight(weight);
    // The style hint lets font matching fall back to a sans serif when neither family is
    // installed.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

QFont system(qreal size, QFont::Weight weight)
{
    return make(families(), size, weight);
}

QFont monospace(qreal size, QFont::Weight weight)
{
    QFont font = make(monospaceFamilies(), size, weight);
    font.setStyleHint(QFont::Monospace);
    return font;
}

QFont body()
{
    return system(13);
}

void installApplicationFont()
{
    QApplication::setFont(body());
}

} // namespace Fonts

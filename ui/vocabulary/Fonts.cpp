#include "ui/vocabulary/Fonts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace Fonts {

// Inter (fonts-inter) and Noto Sans CJK (fonts-noto-cjk with
// fonts-noto-cjk-extra) both have real medium and semibold or bold faces;
// DejaVu Sans has only regular and bold.
QStringList families()
{
    return {QStringLiteral("Inter"), QStringLiteral("Noto Sans CJK SC")};
}

// Chinese in monospaced text comes from the same Noto face as everywhere
// else: its collection shares outlines and advances with the Mono face, so
// the text looks the same, and one CJK face fewer is opened (about 1 MB of
// FreeType tables each).
QStringList monospaceFamilies()
{
    return {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans CJK SC")};
}

qreal pointSize(qreal pixels)
{
    qreal dpi = 96;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchY();
    if (dpi <= 0)
        dpi = 96;
    return pixels * 72.0 / dpi;
}

qreal pixelSize(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() / pointSize(1);
}

namespace {

// Noto Sans CJK has medium (500) and bold (700) but no semibold: a request
// for 600 would pick either, whichever the font list names first. Just under
// 600 still finds Inter's semibold and always the CJK medium.
constexpr int semiboldRequest = 590;

QFont make(const QStringList &fontFamilies, qreal size, QFont::Weight weight)
{
    QFont font;
    font.setFamilies(fontFamilies);
    font.setPointSizeF(pointSize(size));
    font.setWeight(weight == QFont::DemiBold ? static_cast<QFont::Weight>(semiboldRequest)
                                             : weight);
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

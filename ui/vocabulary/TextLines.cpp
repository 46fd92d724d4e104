#include "ui/vocabulary/TextLines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace {

// Paragraph breaks become line separators, as QLabel treats them.
QString prepared(const QString &text)
{
    QString result = text;
    result.replace(u'\n', QChar::LineSeparator);
    return result;
}

// Breaks the text into lines no wider than `width` (unlimited when negative);
// returns how many lines it made.
int layOut(QTextLayout &layout, qreal width)
{
    QTextOption option;
    option.setWrapMode(width < 0 ? QTextOption::ManualWrap
                                 : QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(false);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    int count = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width < 0 ? std::numeric_limits<int>::max() / 4.0 : width);
        ++count;
    }
    layout.endLayout();
    return count;
}

} // namespace

namespace TextLines {

int lineHeight(const QFont &font)
{
    return QFontMetrics(font).height();
}

int lineSpacing(const QFont &font)
{
    return QFontMetrics(font).lineSpacing();
}

QSize measure(const QFont &font, const QString &text, int width)
{
    if (text.isEmpty())
        return {0, lineHeight(font)};
    QTextLayout layout(prepared(text), font);
    const int count = layOut(layout, width < 0 ? -1 : std::max(width, 1));
    qreal widest = 0;
    for (int i = 0; i < count; ++i)
        widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
    const int leading = lineSpacing(font) - lineHeight(font);
    return {static_cast<int>(std::ceil(widest)),
            count * lineHeight(font) + std::max(0, count - 1) * leading};
}

void draw(QPainter &painter, const QRectF &rect, int alignment, const QString &text, bool wrap)
{
    if (text.isEmpty())
        return;
    const QFont font = painter.font();
    const QFontMetricsF metrics(font);
    QTextLayout layout(prepared(text), font, painter.device());
    const int count = layOut(layout, wrap ? std::max<qreal>(rect.width(), 1) : -1);
    const qreal spacing = metrics.lineSpacing();
    const qreal total = count * metrics.height() + std::max(0, count - 1) * metrics.leading();

    qreal top = rect.top();
    if (alignment & Qt::AlignVCenter)
        top += (rect.height() - total) / 2;
    else if (alignment & Qt::AlignBottom)
        top += rect.height() - total;

    for (int i = 0; i < count; ++i) {
        QTextLine line = layout.lineAt(i);
        const qreal width = line.naturalTextWidth();
        qreal x = rect.left();
        if (alignment & Qt::AlignHCenter)
            x += (rect.width() - width) / 2;
        else if (alignment & Qt::AlignRight)
            x += rect.width() - width;
        // The line box is the Latin face's; its baseline sits at that ascent.
        const qreal baseline = top + i * spacing + metrics.ascent();
        line.setPosition(QPointF(0, 0));
        line.draw(&painter, QPointF(x - line.x(), std::round(baseline - line.ascent())));
    }
}

} // namespace TextLines

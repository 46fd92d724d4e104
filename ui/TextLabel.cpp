/*
 * A plain-text label in the system font whose colour lives in the palette's WindowText role. An
 * elide mode can be set: then, unless the label wraps, it may shrink to one ellipsis and paints
 * its text shortened to the contents width. Without a mode, or when wrapping, QLabel does all
 * sizing and painting.
 */
#include "ui/TextLabel.h"

#include <QPainter>

#include "ui/Fonts.h"

TextLabel::TextLabel(const QString &text, qreal size, const QColor &color, QFont::Weight weight,
                     QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // The colour holds also inside a button, whose children default to ButtonText.
    setForegroundRole(QPalette::WindowText);
    setFont(Fonts::system(size, weight));
    setColor(color);
    setText(text);
}

void TextLabel::setColor(const QColor &color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color);
    setPalette(colours);
}

QColor TextLabel::color() const
{
    return palette().color(QPalette::WindowText);
}

void TextLabel::setWrapping(bool wrap)
{
    setWordWrap(wrap);
}

void TextLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    // The minimum width depends on the mode, so the layout is asked to measure again.
    updateGeometry();
    update();
}

QSize TextLabel::minimumSizeHint() const
{
    // Wrapped or unelided text keeps QLabel's own minimum.
    if (m_elideMode == Qt::ElideNone || wordWrap())
        return QLabel::minimumSizeHint();
    const QMargins margins = contentsMargins();
    // The minimum is one ellipsis plus the side margins.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + margins.left() + margins.right(),
            QLabel::minimumSizeHint().height()};
}

void TextLabel::paintEvent(QPaintEvent *event)
{
    const QRect area = contentsRect();
    if (m_elideMode == Qt::ElideNone || wordWrap() ||
        fontMetrics().horizontalAdvance(text()) <= area.width()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(color());
    // The label's own alignment is kept, but the text is forced onto one line so the elided text
    // never wraps.
    painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), m_elideMode, area.width()));
}

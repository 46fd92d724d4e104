#include "ui/ElidedLabel.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

ElidedLabel::ElidedLabel(const QString &text, Qt::TextElideMode mode, QWidget *parent)
    : QLabel(parent)
    , m_mode(mode)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_text = text;
    setText(text);
    updateGeometry();
    update();
}

// A line that mixes Latin and Chinese is laid out with both fonts and is
// taller than the first font alone: measured as laid out, an underscore or a
// descender is never cut off.
int ElidedLabel::lineHeight() const
{
    QTextLayout layout(m_text, font());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const int laidOut = line.isValid() ? static_cast<int>(std::ceil(line.height())) : 0;
    return std::max(laidOut, QFontMetrics(font()).height());
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_text) + 1, lineHeight()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QStringLiteral("…")) * 3, lineHeight()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QString shown = fontMetrics().elidedText(m_text, m_mode, width());
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, shown);
}

/*
 * Keeps the whole text in m_text and draws only what fits. shownText elides it to the current
 * width at each paint. followWidth runs after every text change, resize or change of
 * selectability: it puts the full text in the tooltip while the text is cut, and allows mouse
 * selection only while the text is whole. While selection is allowed, QLabel paints its own full
 * text.
 */
#include "ui/vocabulary/ElidedLabel.h"

#include <QPainter>

#include "ui/vocabulary/TextLines.h"

ElidedLabel::ElidedLabel(const QString &text, Qt::TextElideMode mode, QWidget *parent)
    : QLabel(parent)
    , m_mode(mode)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A fixed height keeps the label at lineHeight. The label may shrink sideways down to
    // minimumSizeHint, and eliding takes over there.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_text = text;
    // QLabel also holds the full text, for the selectable case where it paints it.
    setText(text);
    // sizeHint depends on m_text's width, so layouts must ask for it again.
    updateGeometry();
    followWidth();
    update();
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(m_text, m_mode, width());
}

bool ElidedLabel::isElided() const
{
    // The elided string differs from the full one exactly when something was cut. An empty text is
    // never elided.
    return shownText() != m_text;
}

void ElidedLabel::setSelectableWhenWhole(bool selectable)
{
    m_selectableWhenWhole = selectable;
    followWidth();
}

void ElidedLabel::followWidth()
{
    const bool elided = isElided();
    setToolTip(elided ? m_text : QString());
    const Qt::TextInteractionFlags flags =
        m_selectableWhenWhole && !elided ? Qt::TextSelectableByMouse : Qt::NoTextInteraction;
    // Set only when the flags change, since this runs on every resize.
    if (textInteractionFlags() != flags)
        setTextInteractionFlags(flags);
}

// The Latin face's line, also for Chinese: rows keep one height.
int ElidedLabel::lineHeight() const
{
    return TextLines::lineHeight(font());
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    // For example, a text 120 pixels wide asks for 121.
    return {metrics.horizontalAdvance(m_text) + 1, lineHeight()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    // An ellipsis 10 pixels wide gives a minimum of 30.
    return {metrics.horizontalAdvance(QStringLiteral("…")) * 3, lineHeight()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    followWidth();
}

void ElidedLabel::paintEvent(QPaintEvent *event)
{
    // A selectable text is drawn by QLabel's own text control, with its selection.
    if (textInteractionFlags() & Qt::TextSelectableByMouse) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    TextLines::draw(painter, rect(), Qt::AlignVCenter | Qt::AlignLeft, shownText(), false);
}

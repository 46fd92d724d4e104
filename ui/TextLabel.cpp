#include "ui/TextLabel.h"

#include "ui/Fonts.h"

TextLabel::TextLabel(const QString &text, qreal size, const QColor &color, QFont::Weight weight,
                     QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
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

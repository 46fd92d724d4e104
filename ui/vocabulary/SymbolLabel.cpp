#include "ui/vocabulary/SymbolLabel.h"

#include "ui/vocabulary/AccessibleRole.h"
#include "ui/vocabulary/Symbols.h"

SymbolLabel::SymbolLabel(const QString &name, qreal size, const QColor &color, QWidget *parent)
    : QLabel(parent)
{
    // The glyph sits in the font's private-use area: nothing to read.
    AccessibleRole::decoration(this);
    setTextFormat(Qt::PlainText);
    // The colour holds also inside a button, whose children default to ButtonText.
    setForegroundRole(QPalette::WindowText);
    setAlignment(Qt::AlignCenter);
    setFont(Symbols::font(size));
    setColor(color);
    setSymbol(name);
}

void SymbolLabel::setSymbol(const QString &name)
{
    m_name = name;
    setText(Symbols::text(name));
}

void SymbolLabel::setColor(const QColor &color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color);
    setPalette(colours);
}

QColor SymbolLabel::color() const
{
    return palette().color(QPalette::WindowText);
}

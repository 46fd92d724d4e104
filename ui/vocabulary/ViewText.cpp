#include "ui/vocabulary/ViewText.h"

#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/TextLabel.h"

TextLabel *ViewText::wrapping(const QString &text, qreal size, const QColor &color,
                              QFont::Weight weight, QWidget *parent)
{
    auto *label = new TextLabel(text, size, color, weight, parent);
    label->setWrapping(true);
    // Keeps the height-for-width flag that wrapping set, so layouts ask for
    // the height at the width they give.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

TextLabel *ViewText::monospace(const QString &text, qreal size, const QColor &color,
                               QWidget *parent)
{
    auto *label = new TextLabel(text, size, color, QFont::Normal, parent);
    label->setFont(Fonts::monospace(size));
    return label;
}

void ViewText::paint(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

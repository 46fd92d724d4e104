/*
 * Helpers that make plain-text labels and set a widget's text colour through its palette.
 */
#include "ui/ViewText.h"

QLabel *ViewText::label(const QString &text, const QFont &font, const QColor &color,
                        QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    result->setTextFormat(Qt::PlainText);
    result->setFont(font);
    setColor(result, color);
    return result;
}

QLabel *ViewText::wrapping(const QString &text, const QFont &font, const QColor &color,
                           QWidget *parent)
{
    QLabel *result = label(text, font, color, parent);
    result->setWordWrap(true);
    // Width is what the column gives; the height follows the wrapped text.
    result->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    return result;
}

void ViewText::setColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    // All three text roles get the colour, so labels, buttons and input fields take it alike.
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

QColor ViewText::withAlpha(QColor color, double alpha)
{
    // Alpha runs from 0 to 1; for example, 0.5 makes the colour half transparent.
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;
class TextLabel;

// Small helpers for the text labels the views build.
namespace ViewText {

// A label that wraps onto as many lines as it needs and is never cut: its
// width is what the column gives, its height follows the wrapped text.
TextLabel *wrapping(const QString &text, qreal size, const QColor &color, QFont::Weight weight,
                    QWidget *parent);
// A one-line label in the monospaced system font.
TextLabel *monospace(const QString &text, qreal size, const QColor &color, QWidget *parent);
// Sets the colour a widget draws its text with.
void paint(QWidget *widget, const QColor &color);

} // namespace ViewText

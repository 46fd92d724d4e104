#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

// Small helpers for the text labels every view builds.
namespace ViewText {

// A one-line label in the font and colour.
QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent);
// A label that wraps onto as many lines as it needs and is never cut.
QLabel *wrapping(const QString &text, const QFont &font, const QColor &color, QWidget *parent);
void setColor(QWidget *widget, const QColor &color);
QColor withAlpha(QColor color, double alpha);

} // namespace ViewText

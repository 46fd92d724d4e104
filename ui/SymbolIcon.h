#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// A symbol drawn as an icon, for buttons whose label is a symbol and a text.
QIcon symbolIcon(const QString &symbol, qreal size, const QColor &color);

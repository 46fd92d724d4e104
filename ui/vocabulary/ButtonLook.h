#pragma once

#include <optional>

#include <QColor>
#include <QFont>
#include <QMarginsF>

// What a button style is asked about: the state of one button.
struct ButtonConfiguration
{
    bool pressed = false;
    bool enabled = true; // false also when a container above the button is disabled
};

// How a button style draws one button in one state.
struct ButtonLook
{
    std::optional<QFont> font; // nothing: the button's own font stays
    QColor labelColor;
    QMarginsF padding;
    QColor fill;   // invalid: no background
    QColor border; // invalid: no border
    qreal borderWidth = 0;
    qreal cornerRadius = 0;
    bool capsule = false; // corners of half the height
};

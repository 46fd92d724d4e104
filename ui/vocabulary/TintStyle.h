#pragma once

#include <utility>

#include <QColor>

#include "ui/vocabulary/ButtonLook.h"

// A button without chrome whose label is tinted one colour in every state,
// such as the key card's copy button.
class TintStyle final
{
public:
    explicit TintStyle(QColor color)
        : m_color(std::move(color))
    {}

    ButtonLook look(const ButtonConfiguration &) const
    {
        ButtonLook look;
        look.labelColor = m_color;
        return look;
    }

private:
    QColor m_color;
};

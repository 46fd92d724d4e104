#pragma once

#include "ui/vocabulary/ButtonLook.h"

// The white style with a `line` border.
class SecondaryButton final
{
public:
    SecondaryButton() = default;
    explicit SecondaryButton(bool compact)
        : m_compact(compact)
    {}

    bool compact() const { return m_compact; }
    ButtonLook look(const ButtonConfiguration &configuration) const;

private:
    bool m_compact = false;
};

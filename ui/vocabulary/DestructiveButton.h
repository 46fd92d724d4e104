#pragma once

#include "ui/vocabulary/ButtonLook.h"

// The white, bordered style of SecondaryButton with its label in `danger`:
// the choice that destroys something, as in a confirmation.
class DestructiveButton final
{
public:
    DestructiveButton() = default;
    explicit DestructiveButton(bool compact)
        : m_compact(compact)
    {}

    ButtonLook look(const ButtonConfiguration &configuration) const;

private:
    bool m_compact = false;
};

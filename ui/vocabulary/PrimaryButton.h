#pragma once

#include "ui/vocabulary/ButtonLook.h"

// The filled accent style: white label on `brand`.
class PrimaryButton final
{
public:
    PrimaryButton() = default;
    explicit PrimaryButton(bool compact)
        : m_compact(compact)
    {}

    bool compact() const { return m_compact; }
    ButtonLook look(const ButtonConfiguration &configuration) const;

private:
    bool m_compact = false;
};

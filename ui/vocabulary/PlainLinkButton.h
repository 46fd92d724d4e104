#pragma once

#include "ui/vocabulary/ButtonLook.h"

// Text only, in `brand`; the button's own font stays.
class PlainLinkButton final
{
public:
    ButtonLook look(const ButtonConfiguration &configuration) const;
};

#include "ui/vocabulary/PlainLinkButton.h"

#include "ui/vocabulary/Palette.h"

ButtonLook PlainLinkButton::look(const ButtonConfiguration &configuration) const
{
    ButtonLook look;
    look.labelColor =
        configuration.pressed ? Palette::withOpacity(Palette::brand(), 0.6) : Palette::brand();
    return look;
}

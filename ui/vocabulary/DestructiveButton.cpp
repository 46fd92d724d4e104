#include "ui/vocabulary/DestructiveButton.h"

#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/SecondaryButton.h"

ButtonLook DestructiveButton::look(const ButtonConfiguration &configuration) const
{
    ButtonLook look = SecondaryButton(m_compact).look(configuration);
    look.labelColor =
        configuration.enabled ? Palette::danger() : Palette::withOpacity(Palette::danger(), 0.45);
    look.font = Fonts::system(m_compact ? 12.5 : 14, QFont::DemiBold);
    return look;
}

#include "ui/vocabulary/PrimaryButton.h"

#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/Palette.h"

ButtonLook PrimaryButton::look(const ButtonConfiguration &configuration) const
{
    ButtonLook look;
    look.font = Fonts::system(m_compact ? 12.5 : 14, QFont::DemiBold);
    look.labelColor = Qt::white;
    look.padding = m_compact ? QMarginsF(12, 6, 12, 6) : QMarginsF(18, 10, 18, 10);
    // Disabled wins over pressed: a disabled button never looks pressed.
    const qreal opacity = !configuration.enabled ? 0.45 : configuration.pressed ? 0.8 : 1.0;
    look.fill = Palette::withOpacity(Palette::brand(), opacity);
    look.cornerRadius = 9;
    return look;
}

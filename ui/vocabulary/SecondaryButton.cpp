#include "ui/vocabulary/SecondaryButton.h"

#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/Palette.h"

ButtonLook SecondaryButton::look(const ButtonConfiguration &configuration) const
{
    ButtonLook look;
    look.font = Fonts::system(m_compact ? 12.5 : 14, QFont::Medium);
    look.labelColor = configuration.enabled ? Palette::ink() : Palette::muted();
    look.padding = m_compact ? QMarginsF(12, 6, 12, 6) : QMarginsF(16, 10, 16, 10);
    look.fill = configuration.pressed ? Palette::sidebarBG() : QColor(Qt::white);
    look.border = Palette::line();
    look.borderWidth = 1;
    look.cornerRadius = 9;
    return look;
}

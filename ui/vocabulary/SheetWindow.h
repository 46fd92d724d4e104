#pragma once

#include <Qt>

// The window of a sheet or box over the main window: a dialog with its title
// and a close button, never minimised or maximised on its own.
inline constexpr Qt::WindowFlags sheetWindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

#pragma once

class QWidget;

// Menus, the menu bar and tooltips in the window's palette instead of the
// toolkit's stock look (no yellow tips, no blue highlight).
namespace MenuLook {

// A menu bar with its menus, or one pull-down menu.
void apply(QWidget *menuBarOrMenu);

// Tooltips of the whole application. Call it before the window's widgets
// exist: it wraps the application's style.
void installToolTips();

} // namespace MenuLook

#pragma once

#include <QAccessible>

class QWidget;

// What a plain view is to assistive tools when Qt's own reading falls short.
// Both are told before the view is first read: right after it is made,
// before its name or text is set (Qt reads a view as either changes).
namespace AccessibleRole {

// The view is a container of that role (a group of choices: Grouping),
// named by its accessible name; its parts are its child views not hidden.
void set(QWidget *view, QAccessible::Role role);

// The view is drawing only (an icon glyph, a bullet): it has no name and no
// text, and is neither visible nor showing to assistive tools.
void decoration(QWidget *view);

} // namespace AccessibleRole

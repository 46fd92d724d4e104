#include "ui/vocabulary/ChoiceAccessible.h"

QAccessible::State ChoiceAccessible::state() const
{
    QAccessible::State state = ButtonAccessible::state();
    state.selectable = true;
    state.selected = chosen();
    if (role() == QAccessible::RadioButton) {
        state.checkable = true;
        state.checked = chosen();
    }
    return state;
}

void ChoiceAccessible::announceChosen(QAbstractButton *button, bool radio)
{
    QAccessible::State changed;
    changed.selected = true;
    changed.checked = radio;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
}

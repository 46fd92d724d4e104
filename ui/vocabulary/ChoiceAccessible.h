#pragma once

#include "ui/vocabulary/ButtonAccessible.h"

// A button that stands for one choice among several (a sidebar page, an
// address, a key group) as assistive tools meet it: selectable, selected
// while chosen; as a radio button also checked while chosen.
class ChoiceAccessible : public ButtonAccessible
{
public:
    using ButtonAccessible::ButtonAccessible;

    QAccessible::State state() const override;

    // Tells assistive tools that the choice changed.
    static void announceChosen(QAbstractButton *button, bool radio);

protected:
    virtual bool chosen() const = 0;
};

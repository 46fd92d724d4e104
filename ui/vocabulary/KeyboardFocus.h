#pragma once

#include <QObject>

// Keeps the window's keyboard focus visible and in reading order, for the
// whole application: before Tab moves on, the window's focus chain is put in
// reading order (ReadingOrder); a control that takes the focus by the
// keyboard shows the focus ring (FocusRing), a click takes it away. Whether
// the focus came by the keyboard is Qt's own mark on the window
// (Qt::WA_KeyboardFocusChange, set by Tab, Shift+Tab and shortcuts).
class KeyboardFocus final : public QObject
{
    Q_OBJECT

public:
    // Once per application; later calls do nothing.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

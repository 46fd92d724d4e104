#include "tests/ui/FocusWalk.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

bool activate(QWidget *window)
{
    if (window->testAttribute(Qt::WA_DontShowOnScreen)) {
        window->hide();
        window->setAttribute(Qt::WA_DontShowOnScreen, false);
    }
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

QStringList tabWalk(int presses, bool backwards)
{
    QStringList names;
    for (int press = 0; press < presses; ++press) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            focus = QApplication::activeWindow();
        if (!focus)
            break;
        QTest::keyClick(focus, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        const QWidget *now = QApplication::focusWidget();
        names << (now ? now->objectName() : QStringLiteral("-"));
    }
    return names;
}

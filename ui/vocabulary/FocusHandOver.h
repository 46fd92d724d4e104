#pragma once

#include <QList>
#include <QPointer>
#include <QRect>

class QWidget;

// Where the keyboard focus goes when the control that has it goes away (it
// is hidden, or a view around it is taken out) or when a sheet closes over a
// control that is gone: to the nearest control still shown on the same page,
// never back to the start of the window.
class FocusHandOver final
{
public:
    // Marks a page of the window (the sidebar, the page area's page): the
    // focus is handed over inside it.
    static void markPage(QWidget *page);
    // When this view goes away with the focus, the first control of its page
    // takes it (a login card: after the login the page shows other things).
    static void toPageStartWhenGone(QWidget *view);

    FocusHandOver() = default;
    // Remembers where the control stands.
    explicit FocusHandOver(QWidget *control);

    bool isNull() const { return m_window.isNull(); }
    // The control itself while it can take the focus, else the nearest
    // control that can, on the same page; nothing when there is none.
    QWidget *target() const;

    // The focus lies in `leaving`, which is hidden or taken out: it leaves
    // at once (so Qt does not pass it down the window's chain, scrolling the
    // page), and lands near its place once the window has settled, unless
    // something else took it meanwhile.
    static void leave(QWidget *leaving);
    // Where the focus that left the window is about to land, while it is on
    // its way (nothing has the focus meanwhile); null otherwise. A sheet that
    // opens in that moment goes back there when it closes.
    static FocusHandOver landingIn(const QWidget *window);

private:
    QPointer<QWidget> m_control;
    QPointer<QWidget> m_window;
    QList<QPointer<QWidget>> m_ancestors; // nearest first, up to the window
    qsizetype m_page = -1;                // the page among them
    QRect m_rect;                         // in the window
    bool m_pageStart = false;
};

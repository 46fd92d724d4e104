#pragma once

#include <functional>

#include <QtPlugin>

// A page of the window that may ask the user before it is left: a web page
// whose document asks. The window asks it before the sidebar shows another
// page.
class LeavablePage
{
public:
    virtual ~LeavablePage() = default;

    // Calls `answer` later, from the event loop: true when the page may be
    // left. No answer comes once the page is gone.
    virtual void askToLeave(std::function<void(bool leave)> answer) = 0;
};

#define QorvexLeavablePage_iid "com.qorvex.toolbox.LeavablePage/1"
Q_DECLARE_INTERFACE(LeavablePage, QorvexLeavablePage_iid)

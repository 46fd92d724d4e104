#pragma once

#include <QtPlugin>

#include "account/model/WebPage.h"

class AppModel;
class QWidget;

// What the web console plugin offers the window. The application loads the
// plugin (and with it the web engine) only when a web page is first shown.
class WebConsoleInterface
{
public:
    virtual ~WebConsoleInterface() = default;

    // The view shown for a service web page.
    virtual QWidget *makeWebPageView(WebPage page, AppModel &model, QWidget *parent) = 0;
    // Removes cookies, local storage and session storage of every site from
    // the store the web pages share. Returns at once.
    virtual void clearWebLogin() = 0;
};

#define QorvexWebConsoleInterface_iid "com.qorvex.toolbox.WebConsole/1"
Q_DECLARE_INTERFACE(WebConsoleInterface, QorvexWebConsoleInterface_iid)

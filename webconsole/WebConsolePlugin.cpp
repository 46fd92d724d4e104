#include "webconsole/WebConsolePlugin.h"

#include "webconsole/WebDataStore.h"
#include "webconsole/WebPageView.h"

QWidget *WebConsolePlugin::makeWebPageView(WebPage page, AppModel &model, QWidget *parent)
{
    return ::makeWebPageView(page, model, parent);
}

void WebConsolePlugin::clearWebLogin()
{
    ::clearWebLogin();
}

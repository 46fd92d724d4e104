#include "webconsole/WebConsolePlugin.h"

#include <QQuickWindow>

#include "webconsole/WebDataStore.h"
#include "webconsole/WebPageView.h"

WebConsolePlugin::WebConsolePlugin(QObject *parent)
    : QObject(parent)
{
    // The web view draws through Qt Quick. With its OpenGL backend the view
    // is a texture child, and under X Qt then re-creates the window's native
    // window with an OpenGL surface: the window vanishes for a moment and the
    // window manager may place it anew. The software backend paints the view
    // like any widget. It must be chosen before the web engine starts, which
    // happens with the first profile or view, both made after this plugin
    // is loaded.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

QWidget *WebConsolePlugin::makeWebPageView(WebPage page, AppModel &model, QWidget *parent)
{
    return ::makeWebPageView(page, model, parent);
}

void WebConsolePlugin::clearWebLogin()
{
    ::clearWebLogin();
}

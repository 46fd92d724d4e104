#pragma once

#include <QObject>

#include "ui/window/WebConsoleInterface.h"

// The entry of the web console plugin: the web page view and the clearing of
// the web login, on Qt WebEngine.
class WebConsolePlugin final : public QObject, public WebConsoleInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QorvexWebConsoleInterface_iid)
    Q_INTERFACES(WebConsoleInterface)

public:
    explicit WebConsolePlugin(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(WebConsolePlugin)

    QWidget *makeWebPageView(WebPage page, AppModel &model, QWidget *parent) override;
    void clearWebLogin() override;
};

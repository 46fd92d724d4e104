#pragma once

#include <QWidget>

#include "account/model/WebPage.h"

// Stands in for a web page when the web pages cannot be shown in this
// session: the page's title and address, a sentence saying why, and
// "在浏览器打开", which opens the page's address in the default browser.
class WebPageFallback final : public QWidget
{
    Q_OBJECT

public:
    WebPageFallback(WebPage page, const QString &reason, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(WebPageFallback)

private:
    WebPage m_page;
};

#pragma once

#include <functional>

#include <QWidget>

#include "account/model/WebPage.h"

class AppModel;

// Makes the view shown for a web page. The window's views never link the web
// engine themselves: the application registers the real view here at start-up,
// and the maker runs only when a web page is first shown. Until one is
// registered (tests, builds without the web console) a placeholder stands in.
namespace WebPageFactory {

using Maker = std::function<QWidget *(WebPage page, AppModel &model, QWidget *parent)>;

// Replaces the maker; an empty function restores the placeholder.
void setMaker(Maker maker);
QWidget *make(WebPage page, AppModel &model, QWidget *parent);
// The page's title over a quiet note, on the page background.
QWidget *placeholder(WebPage page, QWidget *parent);

} // namespace WebPageFactory

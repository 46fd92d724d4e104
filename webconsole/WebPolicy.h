#pragma once

#include <QUrl>

// Which navigations of a web page stay inside the window, which go to the
// desktop, and which are refused. Kept apart from the web engine so that the
// rules read (and are tested) as a table.
namespace WebPolicy {

enum class Navigation
{
    allow,  // the web view loads it
    handOn, // the desktop opens it with its default application; the view stays
    refuse, // nothing happens
};

enum class NewWindow
{
    ignore,        // nothing happens
    openInBrowser, // the default browser opens it
    loadInside,    // this same web view loads it
    handOn,        // the desktop opens it with its default application
};

// Web schemes stay in the view. Local schemes ("file" and the engine's own)
// are never loaded from a page nor handed on. Any other scheme (mail links,
// application links) is handed to the desktop only when the user clicked a
// link in the main frame; a page cannot start a handler on its own.
Navigation navigation(const QUrl &url, bool userClickInMainFrame);

// No second web view is ever made. An http(s) link to another host than the
// site's opens in the browser when the user activated it, every other http(s)
// request loads in the same view. Other schemes follow navigation()'s rule.
NewWindow newWindow(const QUrl &url, bool userInitiated, const QUrl &site);

} // namespace WebPolicy

#pragma once

#include <chrono>
#include <functional>

#include <QString>
#include <QUrl>
#include <QVariant>

#include "tests/support/standin/StandInService.h"

class AlertSheet;
class QWebEnginePage;
class QWebEngineView;

// The process-wide set-up of the web engine tests: two stand-in services,
// the site (SITE, on 127.0.0.1) and another origin reached as "localhost".
namespace WebTest {

StandInService &site();
StandInService &other();
// "http://localhost:<port>" of the other service.
QString otherURL();

// Spins the event loop until the condition holds or the time is up.
bool waitFor(const std::function<bool()> &condition,
             std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

// Runs a script in the page's main world and returns its result.
QVariant evaluate(QWebEnginePage *page, const QString &script);

// Waits for the page's next finished load; false on time-out or failure.
bool waitForLoad(QWebEnginePage *page);

// Clicks the element with the id in the view like a user, at its centre.
void click(QWebEngineView *view, const QString &elementID);

// Clicks the element until the page has seen the click: the engine asks
// before leaving only a page the user has interacted with.
bool interact(QWebEngineView *view, const QString &elementID);
// The text as a JavaScript string literal.
QString jsString(const QString &text);

// Once the sheet of that name shows, hands it to `answer`: the page waits
// for the sheet inside the engine's call, so the answer comes from a timer.
void whenShown(const QString &name, std::function<void(AlertSheet *)> answer);
// The alert sheets presented and not yet closed.
int openSheets();

} // namespace WebTest

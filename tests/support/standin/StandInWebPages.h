#pragma once

#include <optional>

#include "tests/support/standin/StandInService.h"

// The service's web pages as the stand-in serves them: the four pages shown
// in the window, the payment result, and pages for the web view's roads:
// what the page's storage holds, a page that writes a cookie, local and
// session storage, and a page of links and buttons (new-window links to
// this host and to the other name of the loopback host, a mail link, a file
// link, window.open, alert and confirm). Nothing for any other request.
std::optional<StandInService::Reply> standInWebPage(const StandInService::Request &request);

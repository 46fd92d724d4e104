#pragma once

#include <optional>

#include "tests/support/standin/StandInService.h"

// Pages that move the web view to an address given in the query ("?to="),
// each by one road: "/web/redirect" answers 302, "/web/refresh" is a meta
// refresh, "/web/roads" holds a plain link ("link") and a target=_blank form
// ("blankForm") for a script or a click to use, "/web/frame" shows the
// address in an iframe and sets window.frameLoaded once it has loaded. And
// "/web/console" writes lines to the page's console. Nothing for any other
// request.
std::optional<StandInService::Reply> standInRoadPage(const StandInService::Request &request);

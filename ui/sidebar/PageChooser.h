#pragma once

#include <functional>

#include "account/model/Page.h"

// What choosing a page in the sidebar does; without one the model shows
// the page at once.
using PageChooser = std::function<void(const Page &page)>;

#pragma once

#include "tests/screens/screen_catalog.h"

// The request board's filter button at the end of the board's bar: without
// and with a filter, its card open on a chosen client and stage (long French
// and long Arabic names), and the card's client search with its list open.
ScreenEntry ordersFilterScreen();

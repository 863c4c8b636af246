#pragma once

#include "tests/screens/screen_catalog.h"

// Request cards as the board lists them, one in every status: a long Arabic
// and a long French client and product, reminders sent, dates in every
// expiry stage, and a request whose client and product were deleted. Its
// state "selected" shows them all selected.
ScreenEntry requestCardsScreen();

#pragma once

#include "tests/screens/screen_catalog.h"

// The home page in the home shell on the fixture's store, live, once today's
// figures are in and its cards have come in; its states: scrolled to its
// end, and the error shown when the figures cannot be read.
ScreenEntry homeScreen();
// The requests status card in both legend forms (rows, as on a tablet, and
// small badges), with figures and on an empty day, and the quick actions.
ScreenEntry homeCardsScreen();

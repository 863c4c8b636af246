#pragma once

#include "tests/screens/screen_catalog.h"

// The shared buttons as screens embed them: save buttons with a label, the
// default label, the spinner and disabled, a cancel button, the pair in a
// row, the sign-in button on a header strip, and a countdown.
ScreenEntry buttonsScreen();

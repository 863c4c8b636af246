#pragma once

#include "tests/screens/screen_catalog.h"

// The floating feedback button over a page, the feedback layer open on the
// page's screenshot with a drawing and a text, and the two outcome toasts.
ScreenEntry feedbackScreen();

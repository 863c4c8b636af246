#pragma once

#include "tests/screens/screen_catalog.h"

// The toasts of every kind and look in the top end corner of a plain page.
ScreenEntry toastsScreen();

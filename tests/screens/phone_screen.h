#pragma once

#include "tests/screens/screen_catalog.h"

// A form card with the phone field (Algeria with nine digits, France with a
// refused number), the phone-code picker and the currency picker; its states
// show the country and currency dialogs open over it.
ScreenEntry phoneScreen();

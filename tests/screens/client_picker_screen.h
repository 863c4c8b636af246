#pragma once

#include "tests/screens/screen_catalog.h"

// The client picker as a request would show it: closed with a chosen
// client, open with the store's clients, and searching by phone number.
ScreenEntry clientPickerScreen();
ScreenEntry clientPickerSearchScreen();

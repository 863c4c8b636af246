#pragma once

#include "tests/screens/screen_catalog.h"

// The client's card in its forms: plain, selected, beside a request (round
// avatar with the reminder and phone buttons), without avatar, with a broken
// one, long Arabic and French names and a name typed as markup.
ScreenEntry clientTileScreen();

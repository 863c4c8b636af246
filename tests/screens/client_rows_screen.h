#pragma once

#include "tests/screens/screen_catalog.h"

// A list of clients drawn by the client row painter through the entity list
// model: Latin and Arabic names long and short, with and without e-mail, car
// and avatar, a broken avatar and a name typed as markup.
ScreenEntry clientRowsScreen();

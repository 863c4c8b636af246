#pragma once

#include "tests/screens/screen_catalog.h"

// A list of twelve clients drawn by the client row painter through the entity
// list model: Latin and Arabic names, with and without an address, a long
// name cut short and a name typed as markup.
ScreenEntry clientRowsScreen();

#pragma once

#include "tests/screens/screen_catalog.h"

// The clients page in the home shell, with the add pane beside it on the
// desktop; its row menu, its empty search and the names people type; the
// share sheet of a client.
ScreenEntry clientsScreen();
ScreenEntry clientShareScreen();

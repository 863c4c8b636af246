#pragma once

#include "tests/screens/screen_catalog.h"

// The roles page with the store's staff (table or cards by width), its role
// picker and its empty search; the profile of one of the staff.
ScreenEntry rolesScreen();
ScreenEntry viewProfileScreen();

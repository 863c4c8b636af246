#pragma once

#include "tests/screens/screen_catalog.h"

// The store page: the owner's view, an employee's, a new store to complete,
// and the deletion dialog over it.
ScreenEntry storeScreen();

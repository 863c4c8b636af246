#pragma once

#include "tests/screens/screen_catalog.h"

// The pick-store page of someone with stores and an invitation, and of
// someone with neither.
ScreenEntry pickStoreScreen();

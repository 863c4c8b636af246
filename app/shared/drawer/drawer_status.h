#pragma once

#include "engine/async/persisted_value.h"

// Whether the drawer is expanded (true) or collapsed to its strip of icons,
// kept in the local settings. The drawer and the title bar follow it.
engine::PersistedValue<bool>& drawerStatusStore();
// A new value on the same setting, as the next start of the program makes it.
engine::PersistedValue<bool> makeDrawerStatusStore();
// The current value: true until the stored one has been read.
bool drawerStatus();

#pragma once

#include "engine/async/persisted_value.h"

// Whether the drawer is expanded (true) or collapsed to its strip of icons,
// kept in the local settings. The drawer and the title bar follow it.
engine::PersistedValue<bool>& drawerStatusStore();
// The current value: true until the stored one has been read.
bool drawerStatus();

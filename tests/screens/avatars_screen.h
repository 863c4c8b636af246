#pragma once

#include "tests/screens/screen_catalog.h"

// The round pictures: a user without and with a photo, a store logo with its
// add-photo button, a photo mid-upload, and the picture buttons of the
// profile and the store picker.
ScreenEntry avatarsScreen();

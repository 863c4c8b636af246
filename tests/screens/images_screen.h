#pragma once

#include "tests/screens/screen_catalog.h"

// The network picture in each of its states (no link, a bad link, loading,
// loaded), the cropping dialog with an ellipse and with a rectangle, and
// the full-screen picture viewer, all on pictures drawn here; the sheet that
// asks where a picture comes from.
ScreenEntry cachedImagesScreen();
ScreenEntry imageCropperScreen();
ScreenEntry imageViewerScreen();
ScreenEntry imagePickerScreen();

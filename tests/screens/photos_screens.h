#pragma once

#include "tests/screens/screen_catalog.h"

// The product editor's "Photos" section with several photos (one of them
// broken), read-only too; the photo dialog adding, editing and uploading.
ScreenEntry photosEditorScreen();
ScreenEntry photoDialogScreen();

#pragma once

#include "tests/screens/screen_catalog.h"

// The product editor's "Flavors" section with coloured, colourless, out of
// stock and long-named flavors; its add and modify dialog; the colour dialog.
ScreenEntry flavorEditorScreen();
ScreenEntry flavorDialogScreen();
ScreenEntry colorPickerScreen();

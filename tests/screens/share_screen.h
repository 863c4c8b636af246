#pragma once

#include "tests/screens/screen_catalog.h"

// The share dialog for a PDF document, and for a link once it was copied.
ScreenEntry shareDialogScreen();

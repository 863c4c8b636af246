#pragma once

#include "tests/screens/screen_catalog.h"

// The barcode scanner: a computer without a camera (the error view with the
// pasted link), the camera's picture over generated frames, the question
// before an invitation, and the photo capture dialog of the picture sheet.
ScreenEntry barcodeScannerScreen();

#pragma once

#include "tests/screens/screen_catalog.h"

// The barcode scanner: a computer without a camera (the error view with the
// pasted link), the camera's picture over generated frames, the question
// before an invitation, the toast of an invitation the back end refused, and
// the photo capture dialog of the picture sheet.
ScreenEntry barcodeScannerScreen();

#pragma once

#include "tests/screens/screen_catalog.h"

// The address picker as the router shows it (a dialog over a page on the
// desktop, the whole window when narrow) on a known address, and with its
// search suggestions open.
ScreenEntry addressPickerScreen();
// The request page's delivery map: the store and the delivery place framed
// in a rounded map at the page's proportions.
ScreenEntry deliveryMapScreen();

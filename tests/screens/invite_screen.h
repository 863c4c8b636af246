#pragma once

#include "tests/screens/screen_catalog.h"

// The invitation sheets over a page: the roles to invite with, and the link's QR code.
ScreenEntry inviteSheetScreen();

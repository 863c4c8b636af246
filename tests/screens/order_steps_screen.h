#pragma once

#include "tests/screens/screen_catalog.h"

// What a render of the request page's stepper shows: the request at each
// status ("order-steps-pending", "-preparing" with a delivery place,
// "-delivering" with its map on seeded tiles, "-done" with reminders of
// several channels and stages, "-refused"), and a pending request while an
// action runs ("-busy").
enum class OrderStepsShot { pending, preparing, delivering, done, refused, busy };

ScreenEntry orderStepsScreen(OrderStepsShot shot);

#pragma once

#include "models/client.h"

class ScreenFixture;

// The clients the client searches show: the hostile names' store with its
// clients of hostile names and two of long Arabic and French names.
namespace PickerClients {

const Client& longArabic();
const Client& longFrench();
// Written once into the hostile names' store.
void seed(ScreenFixture& fixture);
// The address lookup pointed where nothing answers: the dial code starts
// from Algeria, the lookup's own default.
void withoutAddressLookup();

}  // namespace PickerClients

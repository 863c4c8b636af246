#pragma once

#include "models/product_request.h"

// The request's total as the pages show it; a product left without any sale
// tier prices it with the tier it was stored with.
double requestTotal(ProductRequest req);

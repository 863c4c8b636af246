#pragma once

#include <QString>

#include "engine/date_time.h"

// Where a product photo is stored: "stores/{storeId}/products/{productId}/{time}.png",
// the time read locally down to the microsecond ("2026-12-14 09:30:00.123456"),
// so photos taken within the same second get their own files.
QString productPhotoPath(const QString& storeId, const QString& productId,
                         const engine::DateTime& at = engine::DateTime::now());

/*
 * Builds a photo's storage path from the store, the product and the local time.
 */
#include "services/product_photo_path.h"

QString productPhotoPath(const QString& storeId, const QString& productId, const engine::DateTime& at) {
    return QStringLiteral("stores/%1/products/%2/%3.png").arg(storeId, productId, at.toLocal().toString());
}

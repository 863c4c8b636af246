#pragma once

#include <QString>

#include "engine/database/write.h"
#include "models/product_request.h"

// The request board's data: done requests with a doneDate a minute apart
// (the newest last), a few preparing ones accepted before any of them, and a
// done request moved back to preparing, as another device would move it.
namespace board_requests {

// How many preparing requests the board starts with.
constexpr int kPreparing = 5;

QString doneId(int i);
// The i-th done request, for a client and a product of the store.
ProductRequest done(int i, const QString& clientId, const QString& productId);
// The i-th preparing request.
ProductRequest preparing(int i, const QString& clientId, const QString& productId);
// The request moved to preparing by its n-th move: accepted after every
// other preparing request, so it heads that list.
ProductRequest movedToPreparing(ProductRequest request, int n);
// The write that stores the request whole, as another device would.
engine::db::Write storing(ProductRequest request);

}  // namespace board_requests

#pragma once

#include <QList>
#include <optional>

#include "engine/date_time.h"
#include "models/product.h"
#include "models/product_request.h"
#include "models/request_status.h"

// The rules of a request's life cycle as the request page draws and drives
// it: which steps its stepper has and how each is drawn, and the pending copy
// a renewal starts from.
namespace OrderSteps {

enum class StepState { complete, indexed, disabled, error };

// The statuses in their order; delivering only for a request with a delivery place.
QList<RequestStatus> availableSteps(const ProductRequest& req);
// The status's position among the available steps; -1 when it has none.
int getStepIndex(const ProductRequest& req, RequestStatus status);
StepState stepState(const ProductRequest& req, RequestStatus step);
// Drawn in the primary colour, with its date.
bool isActive(const ProductRequest& req, RequestStatus step);

// The status a step's first button moves the request to; none on done and refused.
std::optional<RequestStatus> forwardStatus(const ProductRequest& req, RequestStatus step);

// The pending copy that renews a done or refused request, created `now`; the
// product is the one it is renewed with, if known. It starts clean: no
// accept, done or refused date and no SMS record. None when the product has
// no lot to draw on or no sale tier.
std::optional<ProductRequest> renewalCopy(const ProductRequest& old, const std::shared_ptr<Product>& product,
                                          const engine::DateTime& now);

}  // namespace OrderSteps

#pragma once

#include "engine/auth/sign_in_error.h"

namespace backend {

// A refused account operation: a stable code the screens map to a message
// ("wrong-password", "expired-token", ...) and an English explanation. The
// same type the sign-in plugin hands to the logic, so refusals cross as they are.
using AccountError = engine::SignInError;

}  // namespace backend

#pragma once

#include <sodium.h>

#include "backend/accounts/password_cost.h"

namespace testing {

// libsodium's smallest argon2id cost: real hashing, fast enough for a suite
// that makes hundreds of accounts.
inline backend::PasswordCost quickPasswordCost() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

}  // namespace testing

#pragma once

#include <cstddef>

namespace backend {

// How much work and memory one argon2id password hash takes. Verification
// reads the cost from the stored hash, so hashes made at another cost still
// verify.
struct PasswordCost {
    unsigned long long operations;
    std::size_t memoryBytes;

    // libsodium's interactive limits: the cost every stored password pays.
    static PasswordCost production();
};

}  // namespace backend

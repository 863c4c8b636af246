#pragma once

#include <QString>

#include "engine/auth/sign_in_error.h"
#include "tests/support/await_task.h"

namespace testing {

// The code of the sign-in refusal the task fails with; empty when it succeeds.
template <class T>
QString signInFailureOf(QCoro::Task<T> task) {
    try {
        awaitTask(std::move(task));
    } catch (const engine::SignInError& error) {
        return error.code();
    }
    return {};
}

}  // namespace testing

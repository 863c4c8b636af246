#pragma once

#include <QString>

#include "engine/database/database_error.h"
#include "tests/support/await_task.h"

namespace testing {

// The code of the database error the task fails with; empty when it succeeds.
template <class T>
QString failureOf(QCoro::Task<T> task) {
    try {
        awaitTask(std::move(task));
    } catch (const engine::db::DatabaseError& error) {
        return error.codeName();
    }
    return {};
}

}  // namespace testing

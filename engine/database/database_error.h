#pragma once

#include <QString>
#include <stdexcept>

namespace engine::db {

enum class ErrorCode {
    PermissionDenied,
    NotFound,
    InvalidArgument,
    Unavailable,
    FailedPrecondition,
    Aborted,
    Internal
};

// A refused or failed database operation: a code the caller can act on and
// a message for people.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(ErrorCode code, const QString& message);

    ErrorCode code() const { return code_; }
    // "permission-denied", "not-found", ...
    QString codeName() const { return codeName(code_); }
    QString message() const { return message_; }

    static QString codeName(ErrorCode code);

private:
    ErrorCode code_;
    QString message_;
};

// What a live listener or an upload started for one signed-in user ends with
// once another user, or nobody, is signed in: it may no longer run as the user
// it started for. A screen shows no error for it.
class CallerChangedError : public DatabaseError {
public:
    CallerChangedError();
};

}  // namespace engine::db

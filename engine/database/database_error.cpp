/*
 * Builds the database exceptions and maps each error code to its stable text. The code and bare
 * message are kept beside the combined what() text.
 */
#include "engine/database/database_error.h"

namespace engine::db {

// what() reads like "[not-found] No such order", while message() gives only the part after the
// brackets. The static codeName is usable here because it needs no member, and none is set yet.
DatabaseError::DatabaseError(ErrorCode code, const QString& message)
    : std::runtime_error(QStringLiteral("[%1] %2").arg(codeName(code), message).toStdString()),
      code_(code),
      message_(message) {}

CallerChangedError::CallerChangedError()
    : DatabaseError(ErrorCode::PermissionDenied,
                    QStringLiteral("Started for another signed-in user: it ended when the user changed")) {}

QString DatabaseError::codeName(ErrorCode code) {
    switch (code) {
        case ErrorCode::PermissionDenied:
            return QStringLiteral("permission-denied");
        case ErrorCode::NotFound:
            return QStringLiteral("not-found");
        case ErrorCode::InvalidArgument:
            return QStringLiteral("invalid-argument");
        case ErrorCode::Unavailable:
            return QStringLiteral("unavailable");
        case ErrorCode::FailedPrecondition:
            return QStringLiteral("failed-precondition");
        case ErrorCode::Aborted:
            return QStringLiteral("aborted");
        case ErrorCode::Internal:
            return QStringLiteral("internal");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("internal");
}

}  // namespace engine::db

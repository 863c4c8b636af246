#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

#include "engine/database/write.h"

namespace backend {

// A user asking for the account's deletion (their user document's
// `requestDelete` turning to the boolean true) ends the account's sessions:
// every device signs in again, which is how a request is withdrawn, and
// identity tokens issued before are refused. The back end acts for itself
// there, on its own accounts.
class DeletionRequests {
public:
    // The uid whose user document the write turns into a deletion request, else empty.
    static QString requestedBy(const engine::db::Write& write, const std::optional<QVariantMap>& before,
                               const std::optional<QVariantMap>& after);
};

}  // namespace backend

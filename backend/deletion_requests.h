#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "engine/database/write.h"

namespace backend {

class AccountStore;

// A user asking for the account's deletion (their user document's
// `requestDelete` turning to the boolean true) ends the account's sessions:
// every device signs in again, which is how a request is withdrawn, and
// identity tokens issued before are refused. The back end acts for itself
// here, on the accounts beside the documents.
class DeletionRequests {
public:
    // Without a clock, the accounts' own.
    DeletionRequests(QString accountsFolder, std::function<qint64()> clock = {});
    ~DeletionRequests();
    DeletionRequests(const DeletionRequests&) = delete;
    DeletionRequests& operator=(const DeletionRequests&) = delete;

    // The uid whose user document the write turns into a deletion request, else empty.
    static QString requestedBy(const engine::db::Write& write, const std::optional<QVariantMap>& before,
                               const std::optional<QVariantMap>& after);

    // Throws as the accounts do when they cannot be opened or written.
    void endSessions(const QString& uid);

private:
    QString folder_;
    std::function<qint64()> clock_;
    std::unique_ptr<AccountStore> accounts_;  // opened on first use
};

}  // namespace backend

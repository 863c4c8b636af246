/*
 * Opens the back end's stores in dependency order, connects them and commits batches on a user's
 * behalf. The document store comes first because the others are built on it or hooked to it.
 * commitAs runs the access rules and the ending of sessions inside the store's commit callbacks,
 * and a timer repeats the purge that opening runs once.
 */
#include "backend/backend_stores.h"

#include <QDebug>
#include <QFileInfo>

#include "backend/access_rules.h"
#include "backend/deletion_requests.h"
#include "backend/document_limits.h"
#include "backend/file_store.h"
#include "backend/live_listeners.h"
#include "backend/owner_only.h"
#include "backend/sqlite_document_store.h"
#include "backend/store_invitations.h"
#include "engine/database/database_error.h"

namespace backend {

namespace {

// A folder that cannot be made shows as the stores' own open error, which
// names the file; this names the folder.
void requireOwnerOnlyFolder(const QString& folder) {
    if (!makeOwnerOnlyFolder(folder))
        throw engine::db::DatabaseError(
            engine::db::ErrorCode::Unavailable,
            QStringLiteral("The back end cannot make its data folder %1 for its owner only").arg(folder));
}

}  // namespace

BackendStores::BackendStores(const BackendSetup& setup) : clock_(setup.accountsClock) {
    const QString dataFolder =
        setup.dataFolder.isEmpty() ? QFileInfo(setup.documentsFile).absolutePath() : setup.dataFolder;
    requireOwnerOnlyFolder(QFileInfo(setup.documentsFile).absolutePath());
    requireOwnerOnlyFolder(dataFolder);
    documents_ = std::make_unique<SqliteDocumentStore>(setup.documentsFile);
    listeners_ = std::make_unique<LiveListeners>(*documents_);
    // This callback and the one given to the rules hold plain pointers, so listeners_ and
    // accounts_ must not be replaced while the stores live.
    documents_->onCommitted(
        [listeners = listeners_.get()](const CommitResult& commit) { listeners->afterCommit(commit); });
    accounts_ = std::make_unique<AccountStore>(dataFolder, setup.accountsClock, setup.passwordCost);
    // The profiles the accounts activate are documents like any other.
    accounts_->activateProfilesIn(*documents_);
    rules_ = std::make_unique<AccessRules>(*documents_, [accounts = accounts_.get()](const QString& uid) {
        const auto account = accounts->account(uid);
        return account && account->emailVerified;
    });
    files_ = std::make_unique<FileStore>(dataFolder, *documents_);

    // The timer first fires after a full day, so without this call a program restarted daily would
    // never purge. Later turns need this thread's event loop running.
    purgeExpired();
    dailyPurge_.setInterval(std::chrono::hours(24));
    QObject::connect(&dailyPurge_, &QTimer::timeout, [this] { purgeExpired(); });
    dailyPurge_.start();
}

// Defined here because the unique_ptr members need complete store types, some of which the header
// only forward-declares.
BackendStores::~BackendStores() = default;

// All callers share one store, so the latest base address replaces the one set before.
FileStore& BackendStores::files(const QString& baseUrl) {
    files_->setBaseUrl(baseUrl);
    return *files_;
}

// One try covers both purges: if the codes fail, the invitations wait too, and opening the stores
// still goes on.
void BackendStores::purgeExpired() {
    try {
        accounts_->purgeExpiredCodes();
        StoreInvitations(*documents_).purgeExpired(clock_());
    } catch (const std::exception& error) {
        qWarning() << "Expired codes and invitations were not purged:" << error.what();
    }
}

void BackendStores::commitAs(const QString& uid, const engine::db::Batch& batch) {
    requireBatchWithinLimit(batch);
    QStringList deletionRequests;
    documents_->commit(
        rules_->beginBatch(uid, batch),
        [&](const engine::db::Write& write, const auto& before, const auto& after) {
            rules_->checkWrite(uid, write, before, after);
            if (const QString requester = DeletionRequests::requestedBy(write, before, after);
                !requester.isEmpty())
                deletionRequests << requester;
        },
        [&] {
            // Comes before any sign-out, so a batch that throws here leaves the sessions alone.
            rules_->finishBatch();
            // Before the request commits: should the commit fail, the user
            // was only signed out, while a request standing with its
            // sessions alive would be a fault.
            for (const QString& requester : deletionRequests) accounts_->endAllSessions(requester);
        },
        [&] {
            rules_->restartBatch();
            // Without this, a requester collected in an abandoned run would still be signed out by
            // the next one.
            deletionRequests.clear();
        });
}

}  // namespace backend

#pragma once

#include <QString>
#include <QTimer>
#include <memory>

#include "backend/accounts/account_store.h"
#include "backend/accounts/password_cost.h"
#include "engine/database/write.h"

namespace backend {

class AccessRules;
class DocumentStore;
class FileStore;
class LiveListeners;

// Where the back end keeps its files, and what tests change about it.
struct BackendSetup {
    QString documentsFile{};
    // Accounts, token key, outbox and files; empty: the documents file's folder.
    QString dataFolder{};
    AccountStore::Clock accountsClock = AccountStore::systemClock;
    PasswordCost passwordCost = PasswordCost::production();
};

// Everything the embedded back end keeps, opened together and used by its
// one thread only: the documents with their live listeners and access rules,
// the accounts and the files. Every commit to the documents, whoever makes
// it, reaches the live listeners as it ends.
class BackendStores {
public:
    // Makes the folders for their owner only and opens every store; throws as
    // the stores do when one cannot be opened.
    explicit BackendStores(const BackendSetup& setup);
    ~BackendStores();
    BackendStores(const BackendStores&) = delete;
    BackendStores& operator=(const BackendStores&) = delete;

    DocumentStore& documents() { return *documents_; }
    LiveListeners& listeners() { return *listeners_; }
    AccessRules& rules() { return *rules_; }
    AccountStore& accounts() { return *accounts_; }
    // The files, handing out download links under the base address.
    FileStore& files(const QString& baseUrl);

    // Commits the batch for the caller, as the rules and the limit of a
    // caller's batch allow it. A user's own deletion request ends the
    // account's sessions before it commits.
    void commitAs(const QString& uid, const engine::db::Batch& batch);

    // Removes the mail codes and store invitations that have expired; done
    // when the stores open and then daily. A failure is logged and waits for
    // the next turn.
    void purgeExpired();

private:
    AccountStore::Clock clock_;
    std::unique_ptr<DocumentStore> documents_;
    std::unique_ptr<LiveListeners> listeners_;
    std::unique_ptr<AccountStore> accounts_;
    std::unique_ptr<AccessRules> rules_;
    std::unique_ptr<FileStore> files_;
    QTimer dailyPurge_;
};

}  // namespace backend

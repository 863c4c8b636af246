#pragma once

#include <QString>

namespace backend {

class DocumentStore;
class FileStore;

// Deletes a store with all that hangs on it: its products, clients and
// requests, its place in the "stores" and "invites" maps of every user
// document, the store document itself, and then its files. The documents go
// in one batch, so a failure leaves them all as they were; the files are
// removed only once the documents are gone.
class StoreDeletion {
public:
    StoreDeletion(DocumentStore& documents, FileStore& files) : documents_(documents), files_(files) {}

    // Throws DatabaseError: not-found for an unknown store, permission-denied
    // unless the caller owns it (as the stored documents say).
    void deleteStore(const QString& uid, const QString& storeId);

private:
    DocumentStore& documents_;
    FileStore& files_;
};

}  // namespace backend

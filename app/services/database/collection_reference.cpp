/*
 * Names documents under a collection by joining path and id as text and passing the same database
 * handle on; the query base class checks the collection path.
 */
#include "services/database/collection_reference.h"

#include "engine/plugins/cloud_database_plugin.h"
#include "services/database/document_reference.h"

CollectionReference::CollectionReference(Database database, const QString& path)
    : DatabaseQuery(database, path) {}

QString CollectionReference::id() const {
    return path().section('/', -1);
}

DocumentReference CollectionReference::doc(const QString& id) const {
    return DocumentReference(database_, path() + '/' + id);
}

DocumentReference CollectionReference::doc() const {
    return doc(database_.plugin().newDocumentId());
}

#pragma once

#include <QString>

#include "services/database/database_query.h"

class DocumentReference;

// A collection by its path ("stores/s1/products"); as a query, all its documents.
class CollectionReference : public DatabaseQuery {
public:
    CollectionReference(Database database, const QString& path);

    QString path() const { return query().collection; }
    // The last segment of the path.
    QString id() const;

    DocumentReference doc(const QString& id) const;
    // A document with a new automatic id; nothing is written. Throws
    // DatabaseError(unavailable) when there is no database to make the id.
    DocumentReference doc() const;
};

#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>

#include "engine/async/stream.h"
#include "engine/database/aggregate.h"
#include "engine/database/query.h"
#include "engine/database/snapshot.h"
#include "engine/database/write.h"
#include "engine/plugin.h"

namespace engine {

// The document database as the logic reaches it. Every call is made for the
// signed-in user the host knows; the database decides what that user may do.
// Calls fail with db::DatabaseError; results and events arrive on the UI loop.
class CloudDatabasePlugin : public Plugin {
public:
    virtual QCoro::Task<db::DocumentSnapshot> get(QString documentPath) = 0;
    virtual QCoro::Task<QList<db::DocumentSnapshot>> query(db::Query query) = 0;
    virtual QCoro::Task<qint64> count(db::Query query) = 0;
    // Figures computed by the database over the query's documents.
    virtual QCoro::Task<db::AggregateResult> aggregate(db::AggregateQuery aggregate) = 0;
    // All writes or none.
    virtual QCoro::Task<> commit(db::Batch batch) = 0;

    // The document now, then each change of it; cancelling the subscription ends the listener.
    virtual Stream<db::DocumentSnapshot> watch(QString documentPath) = 0;
    // The result now, then each change of it with the changes against the one before.
    virtual Stream<db::QuerySnapshot> watch(db::Query query) = 0;
    // The figures now, then each time a write changes them.
    virtual Stream<db::AggregateResult> watch(db::AggregateQuery aggregate) = 0;

    // A new document id; making one writes nothing.
    virtual QString newDocumentId() = 0;
};

}  // namespace engine

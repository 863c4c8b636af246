/*
 * Reads, watches and writes one document by its path. Reads and watches go to the plugin after a
 * path check, while each write is a batch of one and so gets the same checks as a larger batch.
 * The path is not checked when the reference is made.
 */
#include "services/database/document_reference.h"

#include "engine/database/paths.h"
#include "engine/plugins/cloud_database_plugin.h"
#include "services/database/collection_reference.h"
#include "services/database/failed_stream.h"
#include "services/database/write_batch.h"

namespace {

QCoro::Task<engine::db::DocumentSnapshot> readDocument(Database database, QString path) {
    // Called for its check alone: the result is dropped, and a bad path throws before the plugin
    // is reached.
    engine::db::documentPathSegments(path);
    auto pending = database.plugin().get(path);
    auto snapshot = co_await std::move(pending);
    co_return snapshot;
}

}  // namespace

DocumentReference::DocumentReference(Database database, QString path)
    : database_(database), path_(std::move(path)) {}

QString DocumentReference::id() const {
    return path_.section('/', -1);
}

CollectionReference DocumentReference::parent() const {
    // Drops the last segment: "stores/s1/products/p1" gives "stores/s1/products".
    return CollectionReference(database_, path_.section('/', 0, -2));
}

CollectionReference DocumentReference::collection(const QString& path) const {
    return CollectionReference(database_, path_ + '/' + path);
}

QCoro::Task<engine::db::DocumentSnapshot> DocumentReference::get() const {
    return readDocument(database_, path_);
}

engine::Stream<engine::db::DocumentSnapshot> DocumentReference::snapshots() const {
    try {
        engine::db::documentPathSegments(path_);
        return database_.plugin().watch(path_);
    } catch (...) {
        return failedStream<engine::db::DocumentSnapshot>(std::current_exception());
    }
}

QCoro::Task<> DocumentReference::set(const QVariantMap& data, SetMode mode) const {
    WriteBatch batch = database_.batch();
    batch.set(*this, data, mode);
    // The task holds copies of the writes, so this local batch may be gone before it finishes.
    return batch.commit();
}

QCoro::Task<> DocumentReference::update(const QVariantMap& fields) const {
    WriteBatch batch = database_.batch();
    batch.update(*this, fields);
    return batch.commit();
}

QCoro::Task<> DocumentReference::remove() const {
    WriteBatch batch = database_.batch();
    batch.remove(*this);
    return batch.commit();
}

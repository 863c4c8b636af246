#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QVariantMap>

#include "engine/async/stream.h"
#include "engine/database/snapshot.h"
#include "services/database/database.h"

// A document by its path ("stores/s1/products/p1"). A bad path fails each
// call with DatabaseError(invalid-argument) before anything is sent.
class DocumentReference {
public:
    enum class SetMode {
        Replace,  // the data becomes the whole document
        Merge,    // nested maps are merged key by key into what is stored
    };

    DocumentReference(Database database, QString path);

    QString path() const { return path_; }
    // The last segment of the path.
    QString id() const;
    CollectionReference parent() const;
    CollectionReference collection(const QString& path) const;

    // One read, from the database itself (there is no local cache).
    QCoro::Task<engine::db::DocumentSnapshot> get() const;
    // The document now, then each change of it.
    engine::Stream<engine::db::DocumentSnapshot> snapshots() const;

    QCoro::Task<> set(const QVariantMap& data, SetMode mode = SetMode::Replace) const;
    // Keys are field paths ("address.city"); fails with not-found when there is no document.
    QCoro::Task<> update(const QVariantMap& fields) const;
    QCoro::Task<> remove() const;

private:
    Database database_;
    QString path_;
};

#pragma once

#include <qcoro/qcorotask.h>
#include <QVariantMap>
#include <optional>

#include "engine/database/database_error.h"
#include "engine/database/write.h"
#include "services/database/database.h"
#include "services/database/document_reference.h"

// Writes that the database applies together or not at all. A write given a
// bad argument is remembered, and the commit then fails with it and writes nothing.
class WriteBatch {
public:
    explicit WriteBatch(Database database) : database_(database) {}

    // Each field path of a precondition must hold its value when the batch
    // commits, else the commit fails with failed-precondition and writes
    // nothing (a missing document holds nothing).
    WriteBatch& set(const DocumentReference& document, const QVariantMap& data,
                    DocumentReference::SetMode mode = DocumentReference::SetMode::Replace,
                    const QVariantMap& precondition = {});
    // Keys are field paths ("employees.u1"); fails the commit when there is no document.
    WriteBatch& update(const DocumentReference& document, const QVariantMap& fields,
                       const QVariantMap& precondition = {});
    WriteBatch& remove(const DocumentReference& document);

    QCoro::Task<> commit() const;

    qsizetype size() const { return writes_.size(); }

private:
    template <class Check>
    WriteBatch& add(engine::db::Write write, Check check);

    Database database_;
    engine::db::Batch writes_;
    std::optional<engine::db::DatabaseError> error_;
};

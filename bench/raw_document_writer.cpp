/*
 * Turns documents into bytes ahead of time, then inserts them through three prepared statements.
 * Encoding happens in RawDocument::of, so insert only binds and steps. Each document writes one
 * data row plus one row per index entry, all between a single BEGIN and COMMIT.
 */
#include "bench/raw_document_writer.h"

#include <sqlite3.h>

#include "backend/document_writes.h"
#include "backend/value_codec.h"

// The id stays empty here; the caller has to fill it before insert, which binds it in all three
// tables.
RawDocument RawDocument::of(const QVariantMap& data) {
    RawDocument document{{}, backend::ValueCodec::encodeDocument(data), {}, {}};
    const backend::IndexEntries entries = backend::indexEntries(data);
    for (const auto& [field, key] : entries.fields) document.fields.push_back({field.toUtf8(), key});
    for (const auto& [field, key] : entries.arrayElements)
        document.arrayElements.push_back({field.toUtf8(), key});
    return document;
}

RawDocumentWriter::RawDocumentWriter(RawDatabase& database, const QString& collection)
    : database_(database),
      collection_(collection.toUtf8()),
      document_(database, "INSERT INTO documents(collection, id, data) VALUES (?1, ?2, ?3)"),
      field_(database, "INSERT INTO field_index(collection, field, value, id) VALUES (?1, ?2, ?3, ?4)"),
      arrayElement_(database,
                    "INSERT INTO array_index(collection, field, value, id) VALUES (?1, ?2, ?3, ?4)") {
    // Parameter 1 is bound once because reset keeps bindings. SQLITE_STATIC makes SQLite keep the
    // pointer, so collection_ must stay unchanged while the statements are in use.
    for (RawStatement* statement : {&document_, &field_, &arrayElement_})
        sqlite3_bind_text(statement->get(), 1, collection_.constData(), int(collection_.size()),
                          SQLITE_STATIC);
}

void RawDocumentWriter::insertIndex(RawStatement& statement, const QByteArray& id, const RawIndexRow& row) {
    sqlite3_stmt* handle = statement.get();
    // Nothing is copied: row and id need to live only through step(), since the next call rebinds
    // parameters 2 to 4 before stepping again.
    sqlite3_bind_text(handle, 2, row.field.constData(), int(row.field.size()), SQLITE_STATIC);
    sqlite3_bind_blob(handle, 3, row.key.constData(), int(row.key.size()), SQLITE_STATIC);
    sqlite3_bind_text(handle, 4, id.constData(), int(id.size()), SQLITE_STATIC);
    statement.step();
    statement.reset();
}

void RawDocumentWriter::insert(const std::vector<RawDocument>& documents) {
    database_.exec("BEGIN");
    for (const RawDocument& document : documents) {
        sqlite3_stmt* handle = document_.get();
        sqlite3_bind_text(handle, 2, document.id.constData(), int(document.id.size()), SQLITE_STATIC);
        sqlite3_bind_blob(handle, 3, document.data.constData(), int(document.data.size()), SQLITE_STATIC);
        document_.step();
        document_.reset();
        for (const RawIndexRow& row : document.fields) insertIndex(field_, document.id, row);
        for (const RawIndexRow& row : document.arrayElements) insertIndex(arrayElement_, document.id, row);
    }
    database_.exec("COMMIT");
}

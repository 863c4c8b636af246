#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include <QVariantMap>
#include "bench/raw_database.h"

// One index row of a document: a field path and the value's sort key.
struct RawIndexRow {
    QByteArray field;
    QByteArray key;
};

// A document ready for the store's tables: its encoded data and index rows.
struct RawDocument {
    QByteArray id;
    QByteArray data;
    std::vector<RawIndexRow> fields;
    std::vector<RawIndexRow> arrayElements;

    // Encodes the data and lists its index rows, as the store would.
    static RawDocument of(const QVariantMap& data);
};

// Writes documents straight into the store's tables with prepared statements,
// in one transaction: the least any writer of those rows has to do.
class RawDocumentWriter {
public:
    RawDocumentWriter(RawDatabase& database, const QString& collection);
    void insert(const std::vector<RawDocument>& documents);

private:
    void insertIndex(RawStatement& statement, const QByteArray& id, const RawIndexRow& row);

    RawDatabase& database_;
    QByteArray collection_;
    RawStatement document_;
    RawStatement field_;
    RawStatement arrayElement_;
};

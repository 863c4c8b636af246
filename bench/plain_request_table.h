#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "bench/raw_database.h"

// One request read back from the plain table.
struct PlainRequest {
    std::string id, customerName, customerPhone, status, kind, city, street, notes;
    qint64 createdAt = 0, updatedAt = 0, extinguisherCount = 0, paid = 0;
    double totalPrice = 0;
};

// The requests as a hand-made schema would keep them: one column per field and
// an index made for the query. The fastest SQLite form of the same question.
class PlainRequestTable {
public:
    explicit PlainRequestTable(const QString& path);

    // The same generated requests the store holds.
    void load(int count);
    std::vector<PlainRequest> pendingNewestFirst();

private:
    RawDatabase database_;
    std::unique_ptr<RawStatement> query_;
};

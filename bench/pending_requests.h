#pragma once

#include <QByteArray>
#include <string>
#include <vector>

#include "bench/raw_database.h"
#include "engine/database/query.h"

// The query the figures are about: pending requests, newest first, a page of 50.
constexpr int kPageSize = 50;
engine::db::Query pendingRequestsQuery();

// A result row as a hand-written reader keeps it.
struct RawDocumentRow {
    std::string id;
    std::string data;
};

// The same query written by hand on the store's own tables and index entries,
// so that comparing the two measures what our layer adds.
class RawPendingRequests {
public:
    explicit RawPendingRequests(RawDatabase& database);
    std::vector<RawDocumentRow> run();

private:
    QByteArray collection_;
    QByteArray pendingEquals_;
    RawStatement statement_;
};

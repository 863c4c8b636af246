#include "backend/document_store.h"

#include <QDateTime>
#include <algorithm>
#include <chrono>

#include "backend/aggregate_functions.h"
#include "backend/aggregate_statement.h"
#include "backend/document_limits.h"
#include "backend/document_path.h"
#include "backend/document_writes.h"
#include "backend/value_codec.h"
#include "engine/database/database_error.h"

namespace backend {
namespace {

using engine::db::DatabaseError;
using engine::db::ErrorCode;
using engine::db::FilterOp;
using engine::db::kDocumentIdField;

constexpr int kMaxInValues = 30;

const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS documents(
    collection TEXT NOT NULL, id TEXT NOT NULL, data BLOB NOT NULL,
    PRIMARY KEY (collection, id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS field_index(
    collection TEXT NOT NULL, field TEXT NOT NULL, value BLOB NOT NULL, id TEXT NOT NULL,
    PRIMARY KEY (collection, field, value, id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS array_index(
    collection TEXT NOT NULL, field TEXT NOT NULL, value BLOB NOT NULL, id TEXT NOT NULL,
    PRIMARY KEY (collection, field, value, id)) WITHOUT ROWID;
)";

engine::Timestamp commitClock() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return engine::Timestamp::fromMicrosecondsSinceEpoch(
        std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

bool isInequality(FilterOp op) {
    return op == FilterOp::Less || op == FilterOp::LessOrEqual || op == FilterOp::Greater ||
           op == FilterOp::GreaterOrEqual || op == FilterOp::NotEqual;
}

const char* sqlOperator(FilterOp op) {
    switch (op) {
        case FilterOp::Equal:
            return "=";
        case FilterOp::NotEqual:
            return "<>";
        case FilterOp::Less:
            return "<";
        case FilterOp::LessOrEqual:
            return "<=";
        case FilterOp::Greater:
            return ">";
        case FilterOp::GreaterOrEqual:
            return ">=";
        default:
            return "=";
    }
}

// A write made on the state a client saw applies only while that state is
// still stored: every field path of the precondition holds a value equal to
// the expected one (a missing field or document holds nothing).
void requirePrecondition(const engine::db::Write& write, const std::optional<QVariantMap>& before) {
    for (auto expected = write.precondition.constBegin(); expected != write.precondition.constEnd();
         ++expected) {
        const QStringList segments = splitFieldPath(expected.key());
        const QByteArray wanted = ValueCodec::sortKey(ValueCodec::normalize(*expected, expected.key()));
        std::optional<QVariant> held;
        if (before) {
            QVariant value = QVariant::fromValue(*before);
            for (const QString& segment : segments) {
                const QVariantMap map =
                    value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
                value = map.value(segment);  // invalid when absent
                if (!value.isValid()) break;
            }
            if (value.isValid()) held = value;
        }
        if (!held || ValueCodec::sortKey(*held) != wanted)
            throw DatabaseError(ErrorCode::FailedPrecondition,
                                QStringLiteral("\"%1\" of %2 no longer holds the value the write was made on")
                                    .arg(expected.key(), write.path));
    }
}

// A document id given as an id or as a whole path.
QString idOf(const QVariant& value) {
    if (value.typeId() != QMetaType::QString)
        throw DatabaseError(ErrorCode::InvalidArgument, QStringLiteral("A document id must be a text"));
    return value.toString().section('/', -1);
}

}  // namespace

// The SQL of a query and the values bound to it, in order.
struct DocumentStore::Plan {
    std::string sql;
    QList<QVariant> bindings;                        // QString or QByteArray or qint64
    const CompositeIndex* compositeIndex = nullptr;  // the one it runs on, if any
    // The pieces the statement is made of, for the aggregates built on them.
    std::string from;
    std::string where;
    std::string scanKey;  // the sort key column of the first order field
};

DocumentStore::DocumentStore(const QString& path, QList<CompositeIndex> indexes)
    : connection_(path), composites_(connection_, std::move(indexes)) {
    // A new file gets pages of 16 KB, not 4: reading thousands of documents
    // through an index (the statistics' sums) takes a sixth less time, a
    // write about 5% more. A file made before keeps its pages.
    connection_.exec("PRAGMA page_size=16384");
    // A file that is not a database fails on its first read, before any write.
    connection_.prepare("SELECT count(*) FROM sqlite_master").run();
    connection_.exec("PRAGMA journal_mode=WAL");
    connection_.exec("PRAGMA synchronous=FULL");
    connection_.exec("PRAGMA foreign_keys=OFF");
    // Reads map the file instead of copying each page: a query over
    // thousands of documents takes half the time.
    connection_.exec("PRAGMA mmap_size=1073741824");
    connection_.exec(kSchema);
    composites_.open();
    registerAggregateFunctions(connection_.handle());
}

std::optional<StoredDocument> DocumentStore::get(const QString& documentPath) {
    const DocumentPath path = DocumentPath::parse(documentPath);
    Statement& statement =
        connection_.prepare("SELECT data FROM documents WHERE collection = ?1 AND id = ?2");
    statement.bind(1, path.collection).bind(2, path.id);
    if (!statement.step()) return std::nullopt;
    StoredDocument found{path.id, statement.blob(0)};
    // Until reset, a statement with a row holds its read snapshot, and later
    // reads would miss the commits of other connections.
    statement.reset();
    return found;
}

DocumentStore::Plan DocumentStore::plan(const engine::db::Query& query, bool counting) {
    validateCollectionPath(query.collection);
    Plan plan;
    auto bind = [&plan](const QVariant& value) {
        plan.bindings << value;
        return "?" + std::to_string(plan.bindings.size());
    };

    // Without an order, an inequality orders by its field, as the database does.
    QList<engine::db::OrderBy> orders = query.orderBy;
    if (orders.isEmpty()) {
        for (const auto& filter : query.filters)
            if (isInequality(filter.op) && filter.field != kDocumentIdField) {
                orders << engine::db::OrderBy{filter.field, false};
                break;
            }
    }
    QString scanField;  // the first order field that is not the id
    for (const auto& order : orders)
        if (order.field != kDocumentIdField) {
            splitFieldPath(order.field);
            if (scanField.isEmpty()) scanField = order.field;
        }

    // A composite index answers the equality filters and the order at once:
    // its entries come in the query's order, so a page reads only its rows.
    std::optional<CompositeIndexTable::Use> composite;
    if (orders.size() == 1 && !scanField.isEmpty())
        composite = composites_.serving(query.collection, query.filters, scanField);
    if (composite) plan.compositeIndex = composite->index;

    // Each order field joins its index entries; a document without the field
    // is left out. The first one drives the scan, and the filters, cursors and
    // ties go by its id, so the index gives the whole order and a document is
    // read only once it is kept.
    const bool driven = !scanField.isEmpty();
    const std::string owner = driven ? "o1" : "d";
    const QString ownerId = QString::fromStdString(owner + ".id");
    // The scan's entries, each joined to its document; `entries` and
    // `entriesOn` are the same without the documents.
    const std::string documentJoin =
        " CROSS JOIN documents d ON d.collection = o1.collection AND d.id = o1.id AND ";
    std::string from;
    std::string entries;
    std::string entriesOn;
    QStringList sortColumns;
    const std::string collection = bind(query.collection);
    int joined = 0;
    for (const auto& order : orders) {
        if (order.field == kDocumentIdField) {
            sortColumns << ownerId;
            continue;
        }
        const std::string alias = "o" + std::to_string(++joined);
        if (composite) {
            entries = "composite_entries o1";
            entriesOn =
                "o1.number = " + bind(composite->number) + " AND o1.equals = " + bind(composite->equals);
            from = entries + documentJoin + entriesOn;
        } else {
            const std::string join = "field_index " + alias;
            const std::string on =
                alias + ".collection = " + collection + " AND " + alias + ".field = " + bind(order.field);
            if (entries.empty()) {
                entries = join;
                entriesOn = on;
                from = join + documentJoin + on;
            } else {
                const std::string next =
                    " JOIN " + join + " ON " + alias + ".id = " + owner + ".id AND " + on;
                entries += next;
                from += next;
            }
        }
        sortColumns << QString::fromStdString(alias + ".value");
    }
    if (from.empty()) from = "documents d";

    // A condition on a field's sort key; ranges stay within the value's type.
    auto compare = [&](const std::string& column, const engine::db::Filter& filter) -> std::string {
        switch (filter.op) {
            case FilterOp::Less:
            case FilterOp::LessOrEqual:
                return column + " " + sqlOperator(filter.op) + " " + bind(ValueCodec::sortKey(filter.value)) +
                       " AND " + column + " >= " + bind(ValueCodec::typeLowerBound(filter.value));
            case FilterOp::Greater:
            case FilterOp::GreaterOrEqual:
                return column + " " + sqlOperator(filter.op) + " " + bind(ValueCodec::sortKey(filter.value)) +
                       " AND " + column + " < " + bind(ValueCodec::typeUpperBound(filter.value));
            case FilterOp::In: {
                if (filter.value.typeId() != QMetaType::QVariantList)
                    throw DatabaseError(ErrorCode::InvalidArgument,
                                        QStringLiteral("An \"in\" filter takes a list"));
                const QVariantList values = filter.value.toList();
                if (values.isEmpty() || values.size() > kMaxInValues)
                    throw DatabaseError(
                        ErrorCode::InvalidArgument,
                        QStringLiteral("An \"in\" filter takes 1 to %1 values").arg(kMaxInValues));
                std::string list;
                for (const QVariant& value : values)
                    list += (list.empty() ? "" : ", ") + bind(ValueCodec::sortKey(value));
                return column + " IN (" + list + ")";
            }
            default:
                return column + " " + sqlOperator(filter.op) + " " + bind(ValueCodec::sortKey(filter.value));
        }
    };

    std::string where = owner + ".collection = " + collection;
    for (qsizetype i = 0; i < query.filters.size(); ++i) {
        const engine::db::Filter& filter = query.filters[i];
        if (composite && composite->covered.contains(i)) continue;
        if (filter.field == kDocumentIdField) {
            if (filter.op == FilterOp::In) {
                const QVariantList ids = filter.value.toList();
                if (ids.isEmpty() || ids.size() > kMaxInValues)
                    throw DatabaseError(
                        ErrorCode::InvalidArgument,
                        QStringLiteral("An \"in\" filter takes 1 to %1 values").arg(kMaxInValues));
                std::string list;
                for (const QVariant& id : ids) list += (list.empty() ? "" : ", ") + bind(idOf(id));
                where += " AND " + owner + ".id IN (" + list + ")";
            } else if (filter.op == FilterOp::ArrayContains) {
                throw DatabaseError(ErrorCode::InvalidArgument,
                                    QStringLiteral("A document id is not a list"));
            } else {
                where += " AND " + owner + ".id " + sqlOperator(filter.op) + " " + bind(idOf(filter.value));
            }
            continue;
        }
        splitFieldPath(filter.field);
        if (filter.op == FilterOp::ArrayContains) {
            where += " AND EXISTS (SELECT 1 FROM array_index a WHERE a.collection = " + owner +
                     ".collection AND a.id = " + owner + ".id AND a.field = " + bind(filter.field) +
                     " AND a.value = " + bind(ValueCodec::sortKey(filter.value)) + ")";
        } else if (filter.field == scanField) {
            // The scan's own entry holds this field's value: the bounds of a
            // range become the bounds of the scan.
            where += " AND " + compare("o1.value", filter);
        } else {
            where += " AND EXISTS (SELECT 1 FROM field_index f WHERE f.collection = " + owner +
                     ".collection AND f.id = " + owner + ".id AND f.field = " + bind(filter.field) + " AND " +
                     compare("f.value", filter) + ")";
        }
    }

    // Cursors compare the order values, then the id, as one tuple.
    QList<bool> descending;
    for (const auto& order : orders) descending << order.descending;
    auto cursorCondition = [&](const engine::db::Cursor& cursor, bool atStart) {
        QStringList columns = sortColumns;
        QList<bool> directions = descending;
        if (cursor.values.size() > columns.size() + 1 || cursor.values.isEmpty())
            throw DatabaseError(ErrorCode::InvalidArgument,
                                QStringLiteral("A cursor has more values than the query has orders"));
        if (cursor.values.size() == columns.size() + 1) {
            columns << ownerId;
            directions << (directions.isEmpty() ? false : directions.last());
        }
        std::string any;
        std::string equalSoFar;
        std::string bound;
        for (qsizetype i = 0; i < cursor.values.size(); ++i) {
            const bool isId = columns[i] == ownerId;
            const std::string value =
                isId ? bind(idOf(cursor.values[i])) : bind(ValueCodec::sortKey(cursor.values[i]));
            const std::string column = columns[i].toStdString();
            // Past the cursor in the query's direction: after it at the start, before it at the end.
            const bool greater = atStart != directions[i];
            // Every branch below keeps the first column on this side of the
            // cursor: said alone, it lets the scan start (or stop) there.
            if (i == 0) bound = column + (greater ? " >= " : " <= ") + value + " AND ";
            any +=
                (any.empty() ? "(" : " OR (") + equalSoFar + column + (greater ? " > " : " < ") + value + ")";
            equalSoFar += column + " = " + value + " AND ";
        }
        if (cursor.inclusive) any += " OR (" + equalSoFar.substr(0, equalSoFar.size() - 5) + ")";
        return "(" + bound + "(" + any + "))";
    };
    if (query.start) where += " AND " + cursorCondition(*query.start, true);
    if (query.end) where += " AND " + cursorCondition(*query.end, false);

    plan.from = from;
    plan.where = where;
    if (!sortColumns.isEmpty()) plan.scanKey = sortColumns.front().toStdString();

    // A count reads only the index entries: a document has an entry for
    // each of its indexed fields, written and removed with it. A limited
    // count counts at most the limit, as the limited query would return.
    if (counting) {
        const std::string counted =
            entries.empty() ? from + " WHERE " + where : entries + " WHERE " + entriesOn + " AND " + where;
        plan.sql = query.limit ? "SELECT count(*) FROM (SELECT 1 FROM " + counted + " LIMIT " +
                                     bind(qint64(std::max(0, *query.limit))) + ")"
                               : "SELECT count(*) FROM " + counted;
        return plan;
    }
    std::string orderBy;
    for (qsizetype i = 0; i < sortColumns.size(); ++i)
        orderBy +=
            (orderBy.empty() ? "" : ", ") + sortColumns[i].toStdString() + (descending[i] ? " DESC" : "");
    // Ties, and queries without an order, go by document id.
    const bool lastDescending = !descending.isEmpty() && descending.last();
    if (!sortColumns.contains(ownerId))
        orderBy += std::string(orderBy.empty() ? "" : ", ") + owner + ".id" + (lastDescending ? " DESC" : "");
    plan.sql = "SELECT d.id, d.data FROM " + from + " WHERE " + where + " ORDER BY " + orderBy;
    if (query.limit) plan.sql += " LIMIT " + bind(qint64(std::max(0, *query.limit)));
    return plan;
}

std::optional<QString> DocumentStore::compositeIndexFor(const engine::db::Query& query) {
    const CompositeIndex* index = plan(query, false).compositeIndex;
    return index ? std::optional(index->definition()) : std::nullopt;
}

namespace {

Statement& bound(SqliteConnection& connection, const std::string& sql, const QList<QVariant>& bindings) {
    Statement& statement = connection.prepare(sql);
    for (qsizetype i = 0; i < bindings.size(); ++i) {
        const QVariant& value = bindings[i];
        const int index = static_cast<int>(i + 1);
        if (value.typeId() == QMetaType::QByteArray)
            statement.bind(index, value.toByteArray());
        else if (value.typeId() == QMetaType::LongLong)
            statement.bind(index, value.toLongLong());
        else
            statement.bind(index, value.toString());
    }
    return statement;
}

}  // namespace

std::vector<StoredDocument> DocumentStore::query(const engine::db::Query& query) {
    const Plan plan = this->plan(query, false);
    Statement& statement = bound(connection_, plan.sql, plan.bindings);
    std::vector<StoredDocument> documents;
    if (query.limit) documents.reserve(std::clamp(*query.limit, 0, 1000));
    while (statement.step()) documents.push_back({statement.text(0), statement.blob(1)});
    return documents;
}

qint64 DocumentStore::count(const engine::db::Query& query) {
    const Plan plan = this->plan(query, true);
    Statement& statement = bound(connection_, plan.sql, plan.bindings);
    const qint64 counted = statement.step() ? statement.integer(0) : 0;
    statement.reset();
    return counted;
}

engine::db::AggregateResult DocumentStore::aggregate(const engine::db::AggregateQuery& aggregate) {
    Plan plan = this->plan(aggregatedQuery(aggregate), true);
    auto bind = [&plan](const QVariant& value) {
        plan.bindings << value;
        return "?" + std::to_string(plan.bindings.size());
    };
    const std::string sql = aggregateSelect(aggregate, plan.from, plan.where, plan.scanKey, bind);
    Statement& statement = bound(connection_, sql, plan.bindings);
    try {
        return readAggregate(statement, aggregate);
    } catch (...) {
        // An integer sum beyond 64 bits fails midway: the read ends here.
        statement.reset();
        throw;
    }
}

void DocumentStore::storeDocument(const QString& collection, const QString& id,
                                  const std::optional<QVariantMap>& before,
                                  const std::optional<QVariantMap>& after,
                                  const std::optional<QByteArray>& encoded) {
    const IndexEntries old = before ? indexEntries(*before) : IndexEntries();
    const IndexEntries now = after ? indexEntries(*after) : IndexEntries();
    auto sync = [&](const char* table, const std::set<std::pair<QString, QByteArray>>& from,
                    const std::set<std::pair<QString, QByteArray>>& to) {
        const std::string name(table);
        for (const auto& [field, key] : from)
            if (!to.contains({field, key}))
                connection_
                    .prepare("DELETE FROM " + name +
                             " WHERE collection = ?1 AND field = ?2 AND value = ?3 AND id = ?4")
                    .bind(1, collection)
                    .bind(2, field)
                    .bind(3, key)
                    .bind(4, id)
                    .run();
        for (const auto& [field, key] : to)
            if (!from.contains({field, key}))
                connection_
                    .prepare("INSERT INTO " + name + "(collection, field, value, id) VALUES (?1, ?2, ?3, ?4)")
                    .bind(1, collection)
                    .bind(2, field)
                    .bind(3, key)
                    .bind(4, id)
                    .run();
    };
    sync("field_index", old.fields, now.fields);
    sync("array_index", old.arrayElements, now.arrayElements);
    composites_.update(collection, id, old.fields, now.fields);
    if (after)
        connection_.prepare("INSERT OR REPLACE INTO documents(collection, id, data) VALUES (?1, ?2, ?3)")
            .bind(1, collection)
            .bind(2, id)
            .bind(3, *encoded)
            .run();
    else
        connection_.prepare("DELETE FROM documents WHERE collection = ?1 AND id = ?2")
            .bind(1, collection)
            .bind(2, id)
            .run();
}

CommitResult DocumentStore::commit(const engine::db::Batch& batch, const WriteCheck& check,
                                   const BatchCheck& finish) {
    CommitResult result{commitClock(), {}, {}};
    Transaction transaction(connection_);
    for (const auto& write : batch) {
        const DocumentPath path = DocumentPath::parse(write.path);
        requireNestingWithinLimit(write);
        const auto stored = get(write.path);
        const std::optional<QVariantMap> before =
            stored ? std::optional(ValueCodec::decodeDocument(stored->data)) : std::nullopt;
        std::optional<QVariantMap> after;
        switch (write.kind) {
            case engine::db::WriteKind::Set:
                after = applySet(write.data, result.time);
                break;
            case engine::db::WriteKind::Merge:
                after = applyMerge(before.value_or(QVariantMap()), write.data, result.time);
                break;
            case engine::db::WriteKind::Update:
                if (before) after = applyUpdate(*before, write.data, result.time);
                break;
            case engine::db::WriteKind::Delete:
                break;
        }
        // The rights come first, also on a document that is not there, so
        // neither a missing document nor a precondition tells anything to a
        // caller without them.
        if (check) check(write, before, after);
        if (write.kind == engine::db::WriteKind::Update && !before)
            throw DatabaseError(ErrorCode::NotFound,
                                QStringLiteral("No document to update: %1").arg(write.path));
        requirePrecondition(write, before);
        if (!before && !after) continue;
        std::optional<QByteArray> encoded;
        if (after) {
            encoded = ValueCodec::encodeDocument(*after);
            requireSizeWithinLimit(*encoded, write.path);
        }
        storeDocument(path.collection, path.id, before, after, encoded);
        result.documents.insert(path.full());
        result.collections.insert(path.collection);
    }
    if (finish) finish();
    transaction.commit();
    if (committed_) committed_(result);
    return result;
}

}  // namespace backend

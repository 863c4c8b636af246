#include "backend/query_plan.h"

#include <algorithm>

#include "backend/document_path.h"
#include "backend/value_codec.h"
#include "engine/database/database_error.h"

namespace backend {
namespace {

using engine::db::DatabaseError;
using engine::db::ErrorCode;
using engine::db::FilterOp;
using engine::db::kDocumentIdField;

constexpr int kMaxInValues = 30;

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

// A document id given as an id or as a whole path.
QString idOf(const QVariant& value) {
    if (value.typeId() != QMetaType::QString)
        throw DatabaseError(ErrorCode::InvalidArgument, QStringLiteral("A document id must be a text"));
    return value.toString().section('/', -1);
}

}  // namespace

std::string QueryPlan::bind(const QVariant& value) {
    bindings << value;
    return parameter(dialect, std::size_t(bindings.size()));
}

QueryPlan planQuery(const engine::db::Query& query, bool counting, SqlDialect dialect,
                    CompositeIndexCatalog& composites) {
    validateCollectionPath(query.collection);
    QueryPlan plan;
    plan.dialect = dialect;
    auto bind = [&plan](const QVariant& value) { return plan.bind(value); };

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
    std::optional<CompositeIndexCatalog::Use> composite;
    if (orders.size() == 1 && !scanField.isEmpty())
        composite = composites.serving(query.collection, query.filters, scanField);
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
    // SQLite's CROSS JOIN keeps the entries outermost; PostgreSQL plans the
    // order itself and takes no ON after a CROSS JOIN.
    const std::string documentJoin = std::string(dialect == SqlDialect::Sqlite ? " CROSS JOIN" : " JOIN") +
                                     " documents d ON d.collection = o1.collection AND d.id = o1.id AND ";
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
            entriesOn = "o1.number = " + bind(composite->number) +
                        " AND o1.equals = " + plan.bindKey(composite->equals);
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
                return column + " " + sqlOperator(filter.op) + " " +
                       plan.bindKey(ValueCodec::sortKey(filter.value)) + " AND " + column +
                       " >= " + bind(ValueCodec::typeLowerBound(filter.value));
            case FilterOp::Greater:
            case FilterOp::GreaterOrEqual:
                return column + " " + sqlOperator(filter.op) + " " +
                       plan.bindKey(ValueCodec::sortKey(filter.value)) + " AND " + column + " < " +
                       bind(ValueCodec::typeUpperBound(filter.value));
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
                    list += (list.empty() ? "" : ", ") + plan.bindKey(ValueCodec::sortKey(value));
                return column + " IN (" + list + ")";
            }
            default:
                return column + " " + sqlOperator(filter.op) + " " +
                       plan.bindKey(ValueCodec::sortKey(filter.value));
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
                     " AND a.value = " + plan.bindKey(ValueCodec::sortKey(filter.value)) + ")";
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
                isId ? bind(idOf(cursor.values[i])) : plan.bindKey(ValueCodec::sortKey(cursor.values[i]));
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
    plan.ownerId = ownerId.toStdString();
    if (!sortColumns.isEmpty()) plan.scanKey = sortColumns.front().toStdString();

    // A count reads only the index entries: a document has an entry for
    // each of its indexed fields, written and removed with it. A limited
    // count counts at most the limit, as the limited query would return.
    if (counting) {
        const std::string counted =
            entries.empty() ? from + " WHERE " + where : entries + " WHERE " + entriesOn + " AND " + where;
        plan.sql = query.limit ? "SELECT count(*) FROM (SELECT 1 FROM " + counted + " LIMIT " +
                                     bind(qint64(std::max(0, *query.limit))) + ") counted"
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

}  // namespace backend

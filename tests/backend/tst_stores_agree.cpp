/*
 * Fills a SQLite and a PostgreSQL store with the same random documents, then puts the same random
 * queries, counts and aggregates to both and compares the answers. Values draws the documents and
 * the questions from one seeded generator, so the order of the draws is part of the test: adding
 * one changes what follows. An error is an answer too, compared by its code. initTestCase fills
 * the stores first, and the other slots only read them.
 */
#include <QRandomGenerator>
#include <QtTest>

#include "backend/value_codec.h"
#include "engine/database/database_error.h"
#include "engine/values/geo_point.h"
#include "engine/values/timestamp.h"
#include "tests/backend/store_under_test.h"
#include "tests/backend/writes.h"

using backend::DocumentStore;
using engine::db::AggregateFigure;
using engine::db::AggregateQuery;
using engine::db::Cursor;
using engine::db::Filter;
using engine::db::FilterOp;
using engine::db::OrderBy;
using engine::db::Query;

namespace {

const QString kRequests = QStringLiteral("stores/s1/requests");
// Microseconds, as in Timestamp. The LL is needed because the product, 86,400,000,000, does not
// fit in 32 bits.
constexpr qint64 kDay = 86400LL * 1000000;
const qint64 kFirstDay =
    QDateTime(QDate(2026, 3, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch() * 1000;

// Values of every type, close enough to meet: 1 and 1.0, an empty and a
// non-ASCII text, bytes, instants, places, nested maps and lists, null.
class Values {
public:
    explicit Values(quint32 seed) : random_(seed) {}

    // The bound is exclusive: below(3) gives 0, 1 or 2.
    int below(int bound) { return int(random_.bounded(bound)); }
    bool chance(int percent) { return below(100) < percent; }

    // Small ranges make equal values frequent, which equality filters and ties in an ordering
    // need. The first two cases draw from -3 to 3, once as an integer and once as a double;
    // eighths are exact in binary, so they add no rounding of their own.
    QVariant number() {
        switch (below(4)) {
            case 0:
                return qlonglong(below(7) - 3);
            case 1:
                return double(below(7) - 3);  // 1.0 beside 1
            case 2:
                return (below(2000) - 1000) / 8.0;
            default:
                return 33.325 * (below(5) - 2);  // rounds half away from zero in minor units
        }
    }
    // Mixed case and several scripts make a difference in text ordering visible: by bytes "B"
    // comes before "a", while many language collations put it after.
    QVariant text() {
        static const QStringList texts{"",  "a",    "B",    "pending",  "done", "refused",
                                       "é", "عربي", "日本", "a\u00a0b", "zz"};
        return texts[below(int(texts.size()))];
    }
    // Whole hours from 0 to 239 after the first day's midnight, so that some instants fall exactly
    // on the day boundaries used by aggregatesAgree. Multiplying before dividing is exact and
    // stays far below the 64-bit limit.
    QVariant instant() {
        return QVariant::fromValue(
            engine::Timestamp::fromMicrosecondsSinceEpoch(kFirstDay + qint64(below(10 * 24)) * kDay / 24));
    }
    QVariant any(int depth = 0) {
        // From depth 2 on only the nine plain cases can be drawn, which ends the recursion: a list
        // in a list can still hold a number, but no further list or map.
        switch (below(depth < 2 ? 11 : 9)) {
            case 0:
                return QVariant::fromValue(nullptr);
            case 1:
                return chance(50);
            case 2:
            case 3:
                return number();
            case 4:
                return text();
            case 5:
                return instant();
            case 6:
                return QByteArray(below(3), char(below(256)));
            case 7:
                return QVariant::fromValue(engine::GeoPoint{double(below(3)), double(below(3))});
            case 8:
                return text();
            case 9: {
                QVariantList list;
                for (int i = below(3); i > 0; --i) list << any(depth + 1);
                return list;
            }
            default:
                return QVariantMap{{"x", any(depth + 1)}};
        }
    }

    QVariantMap document() {
        QVariantMap data;
        // A field is left out about 15 times in 100, so queries also meet documents without it.
        // Its value is drawn before that choice, so leaving it out does not save any draws.
        auto maybe = [&](const char* field, const QVariant& value) {
            if (chance(85)) data.insert(field, value);
        };
        maybe("v", any());
        // The occasional value of another type puts mixed types under one field, where comparing,
        // ordering and summing could differ between the stores.
        maybe("n", chance(85) ? number() : any());
        maybe("t", chance(85) ? instant() : any());
        maybe("s", text());
        maybe("a", QVariantList{any(1), text(), number()});
        maybe("m", QVariantMap{{"x", any(1)}});
        return data;
    }

    Filter filter() {
        static const QStringList fields{"v", "n", "t", "s", "m.x", "a", engine::db::kDocumentIdField};
        const QString field = fields[below(int(fields.size()))];
        // Ids compare as text, so "r10" lies before "r9". The number drawn covers r0 to r59, the
        // ids written by initTestCase.
        if (field == engine::db::kDocumentIdField)
            return {field, chance(50) ? FilterOp::GreaterOrEqual : FilterOp::Less,
                    QStringLiteral("r%1").arg(below(60))};
        if (field == "a") return {field, FilterOp::ArrayContains, chance(50) ? text() : number()};
        // The cast picks the operators numbered 0 to 6, so the order of the FilterOp enum decides
        // which ones are tried; a new operator inserted among them changes the selection.
        const FilterOp op = FilterOp(below(7));
        // This operator takes a list as its operand, here with one to three values.
        if (op == FilterOp::In) {
            QVariantList values;
            for (int i = below(3) + 1; i > 0; --i) values << (field == "s" ? text() : any(1));
            return {field, op, values};
        }
        // Operands mostly share the field's usual type, as filters with unrelated types would
        // seldom match a document and so compare little but empty results.
        return {field, op,
                field == "n"   ? number()
                : field == "t" ? instant()
                : field == "s" ? text()
                               : any(1)};
    }

    // Combines up to two filters, up to two orderings and, half of the time, a limit from 0 to 11.
    // The same field may be drawn twice, and combinations that a store refuses are kept, since
    // both should refuse them alike.
    Query query() {
        Query query{kRequests, {}, {}, {}, {}, {}};
        for (int i = below(3); i > 0; --i) query.filters << filter();
        static const QStringList orderable{"v", "n", "t", "s", "m.x"};
        for (int i = below(3); i > 0; --i)
            query.orderBy << OrderBy{orderable[below(int(orderable.size()))], chance(40)};
        if (chance(50)) query.limit = below(12);
        return query;
    }

private:
    QRandomGenerator random_;
};

// Goes into the failure message, so that a mismatch found by chance can be repeated as a query of
// its own.
QString described(const Query& query) {
    QStringList parts;
    for (const Filter& filter : query.filters)
        parts << QStringLiteral("%1 op%2 %3")
                     .arg(filter.field)
                     .arg(int(filter.op))
                     .arg(QDebug::toString(filter.value));
    for (const OrderBy& order : query.orderBy)
        parts << "order " + order.field + (order.descending ? " desc" : "");
    if (query.limit) parts << QStringLiteral("limit %1").arg(*query.limit);
    if (query.start) parts << "start " + QDebug::toString(query.start->values);
    if (query.end) parts << "end " + QDebug::toString(query.end->values);
    return parts.join("; ");
}

// What a read gives: its ids, or its error code.
template <class Read>
QStringList outcomeOf(Read read) {
    // Only database errors become an outcome; another exception leaves the helper and is not taken
    // for an answer. Ids here begin with "r", so they cannot be confused with the "error" prefix,
    // which queriesAndCountsAgree looks for.
    try {
        return read();
    } catch (const engine::db::DatabaseError& error) {
        return {"error " + error.codeName()};
    }
}

// Keeps the order of the result, so the comparison covers sorting as well as membership.
QStringList idsOf(const std::vector<backend::StoredDocument>& documents) {
    QStringList ids;
    for (const auto& document : documents) ids << document.id;
    return ids;
}

// Figures agree when of one type and value; sums of doubles may differ in
// their last bits with the order they are added in.
bool sameFigure(const QVariant& a, const QVariant& b) {
    // The type is checked first, so an integer 3 and a double 3.0 count as different.
    if (a.typeId() != b.typeId()) return false;
    if (a.typeId() != QMetaType::Double) return a == b;
    // The tolerance grows with the figure but not below 1e-9: at 1000 it is 0.000001, at 0.5 still
    // 0.000000001.
    return qAbs(a.toDouble() - b.toDouble()) <= 1e-9 * qMax(1.0, qAbs(a.toDouble()));
}

}  // namespace

// Random documents of every type, asked every kind of read the app makes,
// give the same answer from SQLite and from PostgreSQL.
class StoresAgreeTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Declared after dir_, so the store is closed before the directory holding its file is
    // removed.
    std::unique_ptr<DocumentStore> sqlite_;
    std::unique_ptr<DocumentStore> postgres_;
    // The fixed seed lets a failure be repeated. Running a single slot alone skips the draws of
    // the others and therefore gives it different questions.
    Values values_{20261218};

    // QFAIL normally returns from this helper only, so the calling slot is marked as failed but
    // goes on with its remaining checks.
    void compare(const QString& what, const QStringList& onSqlite, const QStringList& onPostgres) {
        if (onSqlite != onPostgres)
            QFAIL(qPrintable(QStringLiteral("%1\n  SQLite:     %2\n  PostgreSQL: %3")
                                 .arg(what, onSqlite.join(' '), onPostgres.join(' '))));
    }

private slots:
    void initTestCase() {
        sqlite_ = std::make_unique<backend::SqliteDocumentStore>(dir_.filePath("agree.sqlite"));
        postgres_ = std::make_unique<backend::PostgresDocumentStore>(
            testing::PrivatePostgres::shared().newDatabase());
        // The batch is drawn once and committed to both stores; drawing it separately for each
        // would advance the generator and give them different documents.
        engine::db::Batch batch;
        for (int i = 0; i < 60; ++i)
            batch << testing::set(kRequests + QStringLiteral("/r%1").arg(i), values_.document());
        sqlite_->commit(batch);
        postgres_->commit(batch);
        // Later writes change types and remove fields, so entries come and go.
        engine::db::Batch changes;
        // Merges go to r0, r7 up to r56 and erasures to r3, r10 up to r59. The two sets do not
        // meet, which leaves 51 of the 60 documents.
        for (int i = 0; i < 60; i += 7)
            changes << testing::merge(kRequests + QStringLiteral("/r%1").arg(i), values_.document())
                    << testing::erase(kRequests + QStringLiteral("/r%1").arg(i + 3));
        sqlite_->commit(changes);
        postgres_->commit(changes);
    }

    void queriesAndCountsAgree() {
        for (int round = 0; round < 400; ++round) {
            Query query = values_.query();
            const QStringList found = outcomeOf([&] { return idsOf(sqlite_->query(query)); });
            compare(described(query), found, outcomeOf([&] { return idsOf(postgres_->query(query)); }));
            // Counts are turned into text so that they pass through the same comparison as ids and
            // error codes.
            compare("count of " + described(query),
                    outcomeOf([&] { return QStringList{QString::number(sqlite_->count(query))}; }),
                    outcomeOf([&] { return QStringList{QString::number(postgres_->count(query))}; }));

            // Cursors from a document the query found, by its order values.
            if (query.orderBy.isEmpty() || found.isEmpty() || found.first().startsWith("error")) continue;
            // The id was just found and nothing writes in between, so the document is there to be
            // read without a check.
            const QVariantMap at = backend::ValueCodec::decodeDocument(
                sqlite_->get(kRequests + '/' + found[values_.below(int(found.size()))])->data);
            QVariantList cursor;
            // A cursor needs one value per ordering, in the same order. A path such as "m.x" is
            // followed one key at a time; where a field is missing, an invalid value goes into the
            // cursor.
            for (const OrderBy& order : query.orderBy) {
                QVariant value = at;
                for (const QString& key : order.field.split('.')) value = value.toMap().value(key);
                cursor << value;
            }
            (values_.chance(50) ? query.start : query.end) = Cursor{cursor, values_.chance(50)};
            compare(described(query), outcomeOf([&] { return idsOf(sqlite_->query(query)); }),
                    outcomeOf([&] { return idsOf(postgres_->query(query)); }));
        }
    }

    void aggregatesAgree() {
        using Kind = AggregateFigure::Kind;
        for (int round = 0; round < 150; ++round) {
            AggregateQuery aggregate{values_.query(), {}, {}};
            // Keeps only the filters of the drawn query.
            aggregate.query.orderBy.clear();
            aggregate.query.limit.reset();
            const QStringList skip = values_.chance(50) ? QStringList{"refused"} : QStringList();
            // The field to skip by and the texts to skip are set or left empty together. Their
            // position in this list is the figure number in the failure message.
            aggregate.figures = {
                {Kind::Count, {}, 2, {}, {}, skip.isEmpty() ? QString() : "s", skip},
                {Kind::Count, "s", 2, {}, {"done", "pending"}},
                {Kind::Sum, "n", 2, {}, {}, skip.isEmpty() ? QString() : "s", skip},
                {Kind::Average, "n"},
                {Kind::MinorUnitSum, "n", values_.below(4), {}, {}, skip.isEmpty() ? QString() : "s", skip},
                {Kind::Sum, "t", 2, "m.x"},
                {Kind::Count, "v"},
            };
            if (values_.chance(50)) {
                // Eleven midnights, day 0 to day 10, enclose the ten days that instant() draws
                // from.
                engine::db::TimeBuckets buckets{"t", {}};
                for (int day = 0; day <= 10; ++day)
                    buckets.boundaries
                        << engine::Timestamp::fromMicrosecondsSinceEpoch(kFirstDay + day * kDay);
                aggregate.buckets = buckets;
            }
            const QString what =
                "aggregate of " + described(aggregate.query) + (aggregate.buckets ? " by day" : "");
            // outcomeOf passes on only the error, so the results are handed out through these
            // captured variables. When both stores refuse, both stay as constructed.
            engine::db::AggregateResult onSqlite;
            engine::db::AggregateResult onPostgres;
            const QStringList sqliteError = outcomeOf([&] {
                onSqlite = sqlite_->aggregate(aggregate);
                return QStringList();
            });
            compare(what, sqliteError, outcomeOf([&] {
                        onPostgres = postgres_->aggregate(aggregate);
                        return QStringList();
                    }));
            // A failure here ends the slot, so the loop below does not index rows that PostgreSQL
            // did not return.
            QCOMPARE(onPostgres.rows.size(), onSqlite.rows.size());
            for (qsizetype row = 0; row < onSqlite.rows.size(); ++row)
                for (qsizetype figure = 0; figure < onSqlite.rows[row].size(); ++figure)
                    QVERIFY2(sameFigure(onSqlite.rows[row][figure], onPostgres.rows[row][figure]),
                             qPrintable(QStringLiteral("%1, bucket %2, figure %3: %4 against %5")
                                            .arg(what)
                                            .arg(row)
                                            .arg(figure)
                                            .arg(QDebug::toString(onSqlite.rows[row][figure]),
                                                 QDebug::toString(onPostgres.rows[row][figure]))));
        }
    }
};

QTEST_GUILESS_MAIN(StoresAgreeTest)
#include "tst_stores_agree.moc"

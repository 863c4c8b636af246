/*
 * Computes the statistics figures with plain SQL and compares them with those of a statistics
 * record. The constructor creates the tables, loads the fixture in one transaction and then
 * prepares the queries that figures() reuses on each call. StatisticsFigures::of brings a record
 * into the same form, and differenceFrom names each figure on which two sides disagree. Moments
 * are stored as whole microseconds since the epoch, so range checks are integer comparisons.
 */
#include "bench/raw_statistics.h"

#include <sqlite3.h>

#include <cmath>

using engine::DateTime;
using namespace std::chrono_literals;

namespace {

// requests_created serves the range filters and the newest-first order. requests_valid starts with
// the two columns tested for equality and also holds the expiry date, so the request expiry query
// can be answered from the index alone. The nullable dates stand for requests without a completion
// and products without an expiry.
const char* kSchema = R"(
PRAGMA journal_mode = WAL;
PRAGMA mmap_size = 1073741824;
CREATE TABLE requests(id TEXT PRIMARY KEY, created_at INTEGER NOT NULL, status TEXT NOT NULL,
    total REAL NOT NULL, total_cost REAL NOT NULL, vat_total REAL NOT NULL, done_date INTEGER,
    expiration_date INTEGER NOT NULL, done_expiring INTEGER NOT NULL);
CREATE INDEX requests_created ON requests(created_at);
CREATE INDEX requests_valid ON requests(status, done_expiring, expiration_date);
CREATE TABLE products(id TEXT PRIMARY KEY, stock_value REAL NOT NULL, expiration_date INTEGER);
CREATE INDEX products_expiry ON products(expiration_date);
CREATE TABLE clients(id TEXT PRIMARY KEY);
)";

// A refused request earns and costs nothing, though it counts as an order.
const char* kPeriod = R"(
SELECT COALESCE(SUM(total * (status <> 'refused')), 0), COALESCE(SUM(total_cost * (status <> 'refused')), 0),
    COALESCE(SUM(vat_total * (status <> 'refused')), 0), COUNT(*),
    COALESCE(SUM(status IN ('pending', 'preparing', 'delivering')), 0), COALESCE(SUM(status = 'refused'), 0),
    COALESCE(SUM(done_date - created_at), 0), COUNT(done_date)
FROM requests WHERE created_at >= ?1 AND created_at <= ?2)";
// The division gives strftime the seconds it expects, and 'localtime' moves the moment to the
// local day before grouping. A day with only refused requests yields no row.
const char* kDays = R"(
SELECT strftime('%Y-%m-%d', created_at / 1000000, 'unixepoch', 'localtime') AS day,
    SUM(total), SUM(total_cost), SUM(vat_total)
FROM requests WHERE created_at >= ?1 AND created_at <= ?2 AND status <> 'refused' GROUP BY day)";
const char* kRecent =
    "SELECT id FROM requests WHERE created_at >= ?1 AND created_at <= ?2 ORDER BY created_at DESC LIMIT ?3";
const char* kStock = "SELECT COALESCE(SUM(stock_value), 0), COUNT(*) FROM products";
// The two sums do not overlap: an expiry equal to ?1 counts as expired, one equal to ?2 as
// expiring. COALESCE is needed because SUM over no rows is NULL.
const char* kProductsExpiry = R"(
SELECT COALESCE(SUM(expiration_date <= ?1), 0), COALESCE(SUM(expiration_date > ?1 AND expiration_date <= ?2), 0)
FROM products WHERE expiration_date IS NOT NULL AND expiration_date <= ?2)";
// The first count takes in all matching requests, including those the second column counts as
// expired.
const char* kRequestsExpiry = R"(
SELECT COUNT(*), COALESCE(SUM(expiration_date <= ?1), 0),
    COALESCE(SUM(expiration_date > ?1 AND expiration_date <= ?2), 0)
FROM requests WHERE status = 'done' AND done_expiring = 0)";
const char* kClients = "SELECT COUNT(*) FROM clients";

qint64 micros(const DateTime& moment) {
    return moment.microsecondsSinceEpoch();
}

// The tolerance is relative for large values and absolute below 1: two sums near 2,000,000 may
// differ by 0.002, two near 0.5 by 1e-9. This absorbs rounding from adding the same doubles in
// another order.
bool near(double a, double b) {
    return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

}  // namespace

// Preparing compiles the SQL against existing tables, so this can be built only after the schema
// has run. The destructor finalizes the statements, which must happen before the connection
// closes; the owner declares database_ first for that reason.
struct RawStatistics::Statements {
    explicit Statements(RawDatabase& db)
        : period(db, kPeriod),
          days(db, kDays),
          recent(db, kRecent),
          stock(db, kStock),
          productsExpiry(db, kProductsExpiry),
          requestsExpiry(db, kRequestsExpiry),
          clients(db, kClients) {}
    RawStatement period, days, recent, stock, productsExpiry, requestsExpiry, clients;
};

RawStatistics::RawStatistics(const QString& path, const StatisticsFixtureData& data) : database_(path) {
    // Runs before BEGIN because SQLite cannot switch to WAL inside a transaction. The CREATE
    // statements have no IF NOT EXISTS, so a database that already holds these tables makes this
    // throw.
    database_.exec(kSchema);
    database_.exec("BEGIN");
    {
        // The values are positional: the bind numbers below must follow the column order of the
        // CREATE TABLE statement.
        RawStatement insert(database_, "INSERT INTO requests VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (ProductRequest request : data.requests) {
            sqlite3_stmt* s = insert.get();
            const QByteArray id = request.id.toUtf8();
            const QByteArray status = request.status.name().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since the local arrays end with each
            // pass while the statement keeps its bindings.
            sqlite3_bind_text(s, 1, id.constData(), id.size(), SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 2, micros(request.createdAt));
            sqlite3_bind_text(s, 3, status.constData(), status.size(), SQLITE_TRANSIENT);
            sqlite3_bind_double(s, 4, request.total());
            sqlite3_bind_double(s, 5, request.totalCost());
            sqlite3_bind_double(s, 6, request.vatTotal());
            // The else branch has to bind NULL explicitly: reset keeps the previous request's
            // date, which would otherwise be stored again here.
            if (request.doneDate)
                sqlite3_bind_int64(s, 7, micros(*request.doneDate));
            else
                sqlite3_bind_null(s, 7);
            sqlite3_bind_int64(s, 8, micros(request.expirationDate));
            sqlite3_bind_int(s, 9, request.doneExpiring ? 1 : 0);
            insert.step();
            insert.reset();
        }
        RawStatement product(database_, "INSERT INTO products VALUES (?, ?, ?)");
        for (const auto& made : data.products) {
            const QByteArray id = made.id.toUtf8();
            sqlite3_bind_text(product.get(), 1, id.constData(), id.size(), SQLITE_TRANSIENT);
            sqlite3_bind_double(product.get(), 2, made.stockValue);
            if (made.expiry)
                sqlite3_bind_int64(product.get(), 3, micros(*made.expiry));
            else
                sqlite3_bind_null(product.get(), 3);
            product.step();
            product.reset();
        }
        RawStatement client(database_, "INSERT INTO clients VALUES (?)");
        for (const QString& id : data.clients) {
            const QByteArray bytes = id.toUtf8();
            sqlite3_bind_text(client.get(), 1, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
            client.step();
            client.reset();
        }
    }
    database_.exec("COMMIT");
    // Gathers index statistics from the loaded rows. It comes before the queries are prepared so
    // that the planner can use them.
    database_.exec("ANALYZE");
    statements_ = std::make_unique<Statements>(database_);
}

// Defined here because unique_ptr needs the complete Statements type to delete it, and the header
// only declares it.
RawStatistics::~RawStatistics() = default;

// Each query follows the same cycle: bind, step, read the columns, reset. Columns have to be read
// before the reset, which ends the current row, and the reset lets the next call bind again.
StatisticsFigures RawStatistics::figures(const DateTimeRange& range, const DateTime& today, int recentCount) {
    StatisticsFigures f;
    const qint64 start = micros(range.start), end = micros(range.end);
    // The expiry window closes 30 times 24 hours after today: from midnight on 1 March it reaches
    // 31 March.
    const qint64 day0 = micros(today), window = micros(today.add(30 * 24h));
    const auto bindRange = [&](RawStatement& statement) {
        sqlite3_bind_int64(statement.get(), 1, start);
        sqlite3_bind_int64(statement.get(), 2, end);
    };

    RawStatement& period = statements_->period;
    bindRange(period);
    // An aggregate without GROUP BY returns exactly one row even for an empty range, so the result
    // needs no check.
    period.step();
    sqlite3_stmt* p = period.get();
    f.sales = sqlite3_column_double(p, 0);
    f.cost = sqlite3_column_double(p, 1);
    f.vat = sqlite3_column_double(p, 2);
    f.orders = sqlite3_column_int64(p, 3);
    f.active = sqlite3_column_int64(p, 4);
    f.cancelled = sqlite3_column_int64(p, 5);
    const qint64 done = sqlite3_column_int64(p, 7);
    // Column 6 sums only rows with a done date, the same rows column 7 counts. Integer division
    // drops the fraction: 10 microseconds over 3 requests gives 3. With none done the average is
    // 0.
    f.avgDeliveryMicroseconds = done > 0 ? sqlite3_column_int64(p, 6) / done : 0;
    period.reset();

    RawStatement& days = statements_->days;
    bindRange(days);
    while (days.step()) {
        sqlite3_stmt* d = days.get();
        f.days.insert(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(d, 0))),
            {sqlite3_column_double(d, 1), sqlite3_column_double(d, 2), sqlite3_column_double(d, 3)});
    }
    days.reset();

    RawStatement& recent = statements_->recent;
    bindRange(recent);
    sqlite3_bind_int(recent.get(), 3, recentCount);
    while (recent.step())
        f.recentIds << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(recent.get(), 0)));
    recent.reset();

    RawStatement& stock = statements_->stock;
    stock.step();
    f.stockValue = sqlite3_column_double(stock.get(), 0);
    f.products = sqlite3_column_int64(stock.get(), 1);
    stock.reset();

    // Both statements take the same two bounds and stay on their row until the reads below are
    // finished.
    for (RawStatement* expiry : {&statements_->productsExpiry, &statements_->requestsExpiry}) {
        sqlite3_bind_int64(expiry->get(), 1, day0);
        sqlite3_bind_int64(expiry->get(), 2, window);
        expiry->step();
    }
    f.expiredProducts = sqlite3_column_int64(statements_->productsExpiry.get(), 0);
    f.expiringProducts = sqlite3_column_int64(statements_->productsExpiry.get(), 1);
    f.validRequests = sqlite3_column_int64(statements_->requestsExpiry.get(), 0);
    f.expiredRequests = sqlite3_column_int64(statements_->requestsExpiry.get(), 1);
    f.expiringRequests = sqlite3_column_int64(statements_->requestsExpiry.get(), 2);
    statements_->productsExpiry.reset();
    statements_->requestsExpiry.reset();

    statements_->clients.step();
    f.clients = sqlite3_column_int64(statements_->clients.get(), 0);
    statements_->clients.reset();
    return f;
}

StatisticsFigures StatisticsFigures::of(const StatisticsData& record, const QList<ProductRequest>& recent) {
    StatisticsFigures f;
    f.sales = record.totalSales();
    f.cost = record.totalCost();
    f.vat = record.vatTotal();
    f.orders = record.totalOrders();
    f.active = record.activeOrders();
    f.cancelled = record.cancelledOrders();
    f.avgDeliveryMicroseconds = record.avgDeliveryTime().count();
    for (const SalesData& point : record.salesTrend()) {
        // Quiet days are dropped because the SQL side has no row for a day without requests;
        // keeping them would make the day lists differ.
        if (point.sales == 0 && point.cost == 0 && point.vat == 0) continue;
        f.days.insert(point.date.toQDateTime().toString(QStringLiteral("yyyy-MM-dd")),
                      {point.sales, point.cost, point.vat});
    }
    for (const ProductRequest& request : recent) f.recentIds << request.id;
    f.clients = record.clientsCount();
    f.products = record.productsCount();
    f.stockValue = record.stockValue();
    f.expiredProducts = record.expiredProductsCount();
    f.expiringProducts = record.expiringProductsCount();
    f.validRequests = record.allValidRequestsCount();
    f.expiredRequests = record.expiredRequestsCount();
    f.expiringRequests = record.expiringRequestsCount();
    return f;
}

// Sums are compared with near(), counts and the average delivery time exactly. The order of the
// recent ids matters too.
QString StatisticsFigures::differenceFrom(const StatisticsFigures& o) const {
    QStringList differ;
    const auto real = [&](const char* name, double a, double b) {
        if (!near(a, b)) differ << QStringLiteral("%1 %2 != %3").arg(QLatin1String(name)).arg(a).arg(b);
    };
    const auto whole = [&](const char* name, qint64 a, qint64 b) {
        if (a != b) differ << QStringLiteral("%1 %2 != %3").arg(QLatin1String(name)).arg(a).arg(b);
    };
    real("sales", sales, o.sales);
    real("cost", cost, o.cost);
    real("vat", vat, o.vat);
    real("stock value", stockValue, o.stockValue);
    whole("orders", orders, o.orders);
    whole("active", active, o.active);
    whole("cancelled", cancelled, o.cancelled);
    whole("average delivery", avgDeliveryMicroseconds, o.avgDeliveryMicroseconds);
    whole("clients", clients, o.clients);
    whole("products", products, o.products);
    whole("expired products", expiredProducts, o.expiredProducts);
    whole("expiring products", expiringProducts, o.expiringProducts);
    whole("valid requests", validRequests, o.validRequests);
    whole("expired requests", expiredRequests, o.expiredRequests);
    whole("expiring requests", expiringRequests, o.expiringRequests);
    if (recentIds != o.recentIds) differ << QStringLiteral("recent activity");
    // This catches a day found only in the other side, which the loop below does not visit.
    if (days.keys() != o.days.keys()) differ << QStringLiteral("trend days");
    for (auto it = days.cbegin(); it != days.cend(); ++it) {
        // A day the other side lacks reads as three zeros, so its nonzero sums are reported as
        // well. One day can appear up to three times, once per differing sum.
        const auto other = o.days.value(it.key());
        for (int i = 0; i < 3; ++i)
            if (!near(it.value()[i], other[i])) differ << QStringLiteral("trend of ") + it.key();
    }
    return differ.join(QStringLiteral("; "));
}

/*
 * Draws random request documents from one seeded engine. Each next() advances that engine, so a
 * document depends on the seed and on how many were drawn before it. The index passed to idOf is
 * not known here; callers must keep ids and next() calls in step.
 */
#include "bench/request_generator.h"

#include "engine/values/timestamp.h"

const QString RequestGenerator::kCollection = QStringLiteral("stores/s1/requests");
// One request in five is pending, the figure the queries filter on.
const QStringList RequestGenerator::kStatuses = {QStringLiteral("pending"), QStringLiteral("accepted"),
                                                 QStringLiteral("inProgress"), QStringLiteral("done"),
                                                 QStringLiteral("cancelled")};

namespace {

const QStringList kKinds = {QStringLiteral("recharge"), QStringLiteral("inspection"), QStringLiteral("sale")};
const QStringList kCities = {QStringLiteral("Algiers"),     QStringLiteral("Oran"),
                             QStringLiteral("Constantine"), QStringLiteral("Annaba"),
                             QStringLiteral("Blida"),       QStringLiteral("Setif")};
constexpr qint64 kYearStart = 1'735'689'600'000'000;  // 2025-01-01 UTC, in microseconds
// The LL suffix makes the product 64-bit; 31,536,000,000,000 does not fit in a 32-bit int.
constexpr qint64 kYear = 365LL * 24 * 3600 * 1'000'000;

QVariant timestamp(qint64 microseconds) {
    return QVariant::fromValue(engine::Timestamp::fromMicrosecondsSinceEpoch(microseconds));
}

}  // namespace

QVariantMap RequestGenerator::next() {
    // Both ends are included, so the latest moment is exactly 2026-01-01 00:00 UTC.
    const qint64 created = kYearStart + std::uniform_int_distribution<qint64>(0, kYear)(random_);
    const int customer = pick(5000);
    // Braced lists evaluate left to right, so the draws follow the order of the fields; adding or
    // moving one changes later values. updatedAt falls less than 30 days after createdAt and never
    // before it. Prices run from 1500 to 51499.75 in quarter steps.
    return {
        {QStringLiteral("customerName"), QStringLiteral("Customer %1").arg(customer)},
        {QStringLiteral("customerPhone"),
         QStringLiteral("+21355%1").arg(pick(10'000'000), 7, 10, QLatin1Char('0'))},
        {QStringLiteral("status"), kStatuses[pick(kStatuses.size())]},
        {QStringLiteral("kind"), kKinds[pick(kKinds.size())]},
        {QStringLiteral("createdAt"), timestamp(created)},
        {QStringLiteral("updatedAt"), timestamp(created + pick(30 * 24 * 3600) * 1'000'000LL)},
        {QStringLiteral("extinguisherCount"), qlonglong(1 + pick(40))},
        {QStringLiteral("totalPrice"), 1500.0 + pick(200'000) / 4.0},
        {QStringLiteral("paid"), pick(2) == 1},
        {QStringLiteral("address"),
         QVariantMap{{QStringLiteral("city"), kCities[pick(kCities.size())]},
                     {QStringLiteral("street"), QStringLiteral("%1 Rue des Martyrs").arg(1 + pick(300))}}},
        {QStringLiteral("notes"),
         QStringLiteral("Ask for the workshop manager, %1 units on site").arg(pick(90))},
    };
}

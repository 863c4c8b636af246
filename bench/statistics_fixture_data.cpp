/*
 * Builds requests, products and clients in memory from one fixed seed. All draws share a single
 * engine, so adding, removing or reordering a pick changes the data that follows. Requests refer
 * to products and clients by number, within the ranges the last two loops create.
 */
#include "bench/statistics_fixture_data.h"

#include <random>

using engine::DateTime;
using namespace std::chrono_literals;

namespace {

constexpr int kProducts = 300;
constexpr int kClients = 1000;

}  // namespace

// The year is 365.25 days of seconds ending at end, while today is the local midnight that starts
// end's day.
StatisticsFixtureData::StatisticsFixtureData(int count, const DateTime& end)
    : year{end.subtract(31'557'600s), end}, today(DateTime::local(end.year(), end.month(), end.day())) {
    std::mt19937 random(20261215);
    const auto pick = [&random](qint64 bound) {
        return std::uniform_int_distribution<qint64>(0, bound - 1)(random);
    };
    const qint64 span = year.end.difference(year.start).count();
    const QList<RequestStatus> statuses = RequestStatus::values();

    requests.reserve(count);
    for (int i = 0; i < count; ++i) {
        ProductRequest made;
        made.id = QStringLiteral("r%1").arg(i, 6, 10, QLatin1Char('0'));
        made.storeId = kStore;
        made.productId = QStringLiteral("p%1").arg(pick(kProducts));
        made.clientId = QStringLiteral("c%1").arg(pick(kClients));
        made.autherId = QStringLiteral("owner");
        made.currency = QStringLiteral("DZD");
        made.displayName = QStringLiteral("Client %1").arg(made.clientId);
        made.phoneNumber = QStringLiteral("+21355%1").arg(pick(10'000'000), 7, 10, QLatin1Char('0'));
        // pick excludes its bound, so span + 1 lets a request fall exactly on the end of the year.
        made.createdAt = year.start.add(std::chrono::microseconds(pick(span + 1)));
        made.status = statuses[pick(statuses.size())];
        const qlonglong price = 1500 + pick(3500);
        made.price = Price{.value = price, .quantity = 1};
        // The cost is 60 to 79 percent of the price in whole units: 2001 at 65 percent gives 1300.
        made.purchasePrice = Price{.value = price * (60 + pick(20)) / 100, .quantity = 1};
        made.setQuantity(qlonglong(1 + pick(40)));
        made.deliveryPrice = pick(3) == 0 ? 500 : 0;
        made.discount = pick(4) == 0 ? 100.0 : 0.0;
        made.expirationDate = made.createdAt.add(365 * 24h);
        if (made.status == RequestStatus::done) {
            made.acceptDate = made.createdAt.add(30min);
            // Completion comes at least one hour and less than 73 hours after creation.
            made.doneDate =
                made.createdAt.add(std::chrono::microseconds(3'600'000'000LL + pick(72 * 3'600'000'000LL)));
            made.doneExpiring = pick(10) == 0;
        }
        requests << made;
    }
    for (int i = 0; i < kProducts; ++i) {
        std::optional<DateTime> expiry;
        // About one product in ten has no expiry. The others lie from 60 days before today to 399
        // days after it; a pick of 60 lands on today itself.
        if (pick(10) != 0) expiry = today.add(std::chrono::microseconds((pick(460) - 60) * 86'400'000'000LL));
        products << Product{QStringLiteral("p%1").arg(i), double(pick(2'000'000)) / 4, expiry};
    }
    for (int i = 0; i < kClients; ++i) clients << QStringLiteral("c%1").arg(i);
}

#pragma once

#include <QList>
#include <QVariantMap>

#include "engine/date_time.h"
#include "extensions/date_time_range.h"
#include "models/product_request.h"

// One store's documents as the app writes them, drawn from a fixed seed: the
// requests of the year before `end` (a tenth of them renewed, every status,
// done ones with a delivery time), products with and without expiry dates,
// and clients.
struct StatisticsFixtureData {
    static constexpr const char* kStore = "s1";

    StatisticsFixtureData(int requests, const engine::DateTime& end);

    DateTimeRange year;  // the page's one-year frame ending at `end`
    engine::DateTime today;
    QList<ProductRequest> requests;
    struct Product {
        QString id;
        double stockValue;
        std::optional<engine::DateTime> expiry;
    };
    QList<Product> products;
    QStringList clients;
};

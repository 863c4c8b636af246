#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <optional>

#include "engine/date_time.h"
#include "interceptors/cloud_functions_middleware.h"

// Options of the remote settings.
struct RemoteConfigSettings {
    // Values younger than this are not fetched again on a read.
    std::chrono::microseconds minimumFetchInterval;
};

// The remote settings in memory: the defaults until the first fetch that
// brings something, then the last fetched set. A read fetches in the
// background when the values are older than the minimum interval; a timer
// fetches every five intervals whatever their age. Background fetches that
// fail are left to the top-level error guard.
class RemoteConfigServiceWin : public QObject {
public:
    using Clock = std::function<engine::DateTime()>;

    explicit RemoteConfigServiceWin(
        RemoteConfigSettings settings,
        CloudFunctionsMiddleware& functions = CloudFunctionsMiddleware::instance(),
        Clock clock = &engine::DateTime::now);

    // Replaces all values.
    void setDefaults(const QVariantMap& defaults);
    // The text of the key's entry ("" when it has none), read at once; starts checkAndFetch in the
    // background.
    QString getString(const QString& key);
    // Fetches unless the last fetch is set and at most the minimum interval old; the fetched map, or empty.
    QCoro::Task<QVariantMap> checkAndFetch();
    // Calls "fetch_remote_config"; a non-empty result replaces all values and becomes the last fetch.
    QCoro::Task<QVariantMap> fetch();
    // Starts the periodic refresh; the constructor calls it.
    void listen();

    const QVariantMap& values() const { return values_; }
    const std::optional<engine::DateTime>& lastFetch() const { return lastFetch_; }
    // Five minimum intervals.
    std::chrono::milliseconds refreshInterval() const;
    bool isRefreshing() const { return refreshTimer_.isActive(); }

    // "fetch_remote_config": a GET without the user's token.
    const HttpsCallable fetchRemoteConfig;

private:
    RemoteConfigSettings settings_;
    Clock clock_;
    QVariantMap values_;
    std::optional<engine::DateTime> lastFetch_;
    QTimer refreshTimer_;
};

/*
 * Serves settings from a map in memory and refreshes that map through a cloud function. getString
 * answers from the map and starts checkAndFetch beside it, while the timer calls fetch directly.
 * Both ways end in fetch, the one place where a fetch time is recorded.
 */
#include "services/remote_config_service_win.h"

#include <QPointer>

#include "engine/async/detach.h"

namespace {

// A fetched entry holds its text under "defaultValue" and "value"; a default is the text itself.
QString textOf(const QVariant& entry) {
    // A plain text is returned as it is, and {"defaultValue": {"value": "x"}} gives "x". Any other
    // shape gives an empty text.
    if (entry.typeId() == QMetaType::QString) return entry.toString();
    if (entry.typeId() != QMetaType::QVariantMap) return {};
    const QVariant defaultValue = entry.toMap().value(QStringLiteral("defaultValue"));
    if (defaultValue.typeId() != QMetaType::QVariantMap) return {};
    const QVariant value = defaultValue.toMap().value(QStringLiteral("value"));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

}  // namespace

RemoteConfigServiceWin::RemoteConfigServiceWin(RemoteConfigSettings settings,
                                               CloudFunctionsMiddleware& functions, Clock clock)
    : fetchRemoteConfig(
          functions.httpsCallable(QStringLiteral("fetch_remote_config"), false, HttpMethod::get)),
      settings_(settings),
      clock_(std::move(clock)) {
    // With this as context, the connection ends together with the service.
    QObject::connect(&refreshTimer_, &QTimer::timeout, this, [this] { engine::detach(fetch()); });
    listen();
}

void RemoteConfigServiceWin::setDefaults(const QVariantMap& defaults) {
    values_ = defaults;
}

QString RemoteConfigServiceWin::getString(const QString& key) {
    // Detached, so the read does not wait for the answer; what it brings generally serves later
    // reads.
    engine::detach(checkAndFetch());
    return textOf(values_.value(key));
}

QCoro::Task<QVariantMap> RemoteConfigServiceWin::checkAndFetch() {
    // An age exactly equal to the interval is still fresh. setDefaults records no fetch time, so
    // defaults alone never hold back a fetch.
    if (lastFetch_ && clock_().difference(*lastFetch_) <= settings_.minimumFetchInterval)
        co_return QVariantMap();
    auto fetching = fetch();
    QVariantMap fetched = co_await std::move(fetching);
    co_return fetched;
}

QCoro::Task<QVariantMap> RemoteConfigServiceWin::fetch() {
    // The service can be destroyed while the call is awaited. The pointer then turns null, and no
    // member may be touched before it has been checked.
    QPointer<RemoteConfigServiceWin> self(this);
    // A copy in the coroutine, so the callable outlives the service if need be.
    const HttpsCallable call = fetchRemoteConfig;
    auto calling = call();
    CFunRuturnResult result;
    std::exception_ptr failure;
    try {
        result = co_await std::move(calling);
    } catch (...) {
        failure = std::current_exception();
    }
    // A service that is gone has nobody to tell, not even of its failure.
    if (!self) co_return QVariantMap();
    if (failure) std::rethrow_exception(failure);
    // An empty answer changes neither the values nor the fetch time, so the next check does not
    // take it for a fresh fetch.
    if (result.data.isEmpty()) co_return result.data;
    lastFetch_ = clock_();
    values_ = result.data;
    co_return result.data;
}

void RemoteConfigServiceWin::listen() {
    // Starting a running timer restarts it, so a second call adds no second refresh.
    refreshTimer_.start(refreshInterval());
}

std::chrono::milliseconds RemoteConfigServiceWin::refreshInterval() const {
    // An interval of four hours gives 20 hours, or 72,000,000 ms.
    return std::chrono::duration_cast<std::chrono::milliseconds>(settings_.minimumFetchInterval * 5);
}

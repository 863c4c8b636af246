/*
 * Gives the program static access to the one remote configuration service that AppServices holds.
 * init installs the defaults, then fetches over them, and turns a failure of either step into an
 * empty map. Reads go straight to the service.
 */
#include "services/remote_service.h"

#include <QDebug>

#include "engine/error_guard.h"
#include "services/app_services.h"

const RemoteConfigSettings RemoteService::_settings{std::chrono::hours(4)};

QVariantMap RemoteService::defaultValues() {
    // The values are plain texts, the price list included, because the service's reads return text
    // only and take a default as it stands.
    return {
        {QStringLiteral("sms_price"),
         QStringLiteral(R"({"whatsapp":10,"mobilis":5,"ooredoo":10,"djezzy":10,"phonecall":15})")},
        {QStringLiteral("version"), QStringLiteral("1.0.0+10")},
        {QStringLiteral("sms_sender_url"), CloudFunctionsMiddleware::instance().baseUrl()},
    };
}

RemoteConfigServiceWin& RemoteService::_remoteConfWin() {
    return AppServices::current().remoteConfig();
}

QCoro::Task<QVariantMap> RemoteService::init() {
    std::exception_ptr failure;
    try {
        auto defaults = setDefaultValues();
        co_await std::move(defaults);
        // The defaults have to be in before this: setting them replaces the whole map and would
        // wipe fetched values.
        auto fetching = fetchAndActivate();
        QVariantMap fetched = co_await std::move(fetching);
        co_return fetched;
    } catch (...) {
        failure = std::current_exception();
    }
    // After a failed fetch the defaults installed above stay in force.
    qDebug().noquote() << "Remote settings not fetched:" << engine::describeError(failure);
    co_return QVariantMap();
}

QCoro::Task<> RemoteService::setDefaultValues() {
    _remoteConfWin().setDefaults(defaultValues());
    co_return;
}

QCoro::Task<QVariantMap> RemoteService::fetchAndActivate() {
    auto fetching = _remoteConfWin().fetch();
    QVariantMap fetched = co_await std::move(fetching);
    co_return fetched;
}

QString RemoteService::getString(const QString& key) {
    return _remoteConfWin().getString(key);
}

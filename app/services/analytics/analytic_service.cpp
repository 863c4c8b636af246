/*
 * Starts the analytics client and reports screens through it, with the shared pointer in the app
 * services as the only sign that it is active. init() fills that pointer, and screenView() does
 * nothing while it is null.
 */
#include "services/analytics/analytic_service.h"

#include <QDebug>

#include "engine/async/detach.h"
#include "interceptors/web_service_settings.h"
#include "services/analytics/measurement_protocol_client.h"
#include "services/app_services.h"

using namespace Qt::Literals::StringLiterals;

std::shared_ptr<MeasurementProtocolClient>& AnalyticService::winClient_() {
    return AppServices::current().analyticsClient();
}

bool AnalyticService::isWinClientInitialized() {
    return winClient_() != nullptr;
}

QCoro::Task<> AnalyticService::init() {
    // The former client is dropped first, so every early exit leaves analytics inactive.
    winClient_().reset();
    const QString measurementId = WebServiceSettings::measurementId();
    const QString apiSecret = WebServiceSettings::analyticsApiSecret();
    if (measurementId.isEmpty() || apiSecret.isEmpty()) co_return;
    try {
        auto client = std::make_shared<MeasurementProtocolClient>(WebServiceSettings::analyticsCollect(),
                                                                  measurementId, apiSecret);
        client->start();
        auto launch = client->sendEvent(u"app_launch"_s, {{u"platform"_s, u"windows"_s}});
        co_await launch;
        // Stored only after the launch event went through; until then screenView() returns at
        // once.
        winClient_() = std::move(client);
    } catch (const std::exception& error) {
        qDebug().noquote() << "Analytics stay off:" << error.what();
    }
}

void AnalyticService::screenView(const QString& screenName) {
    if (!winClient_()) return;
    // The lambda captures nothing: client and name are parameters, so the coroutine keeps its own
    // copies and the client outlives a reset in init().
    engine::detach([](std::shared_ptr<MeasurementProtocolClient> client, QString name) -> QCoro::Task<> {
        try {
            auto sending = client->screenView(name);
            co_await sending;
        } catch (const std::exception& error) {
            qDebug().noquote() << "Screen view not reported:" << error.what();
        }
    }(winClient_(), screenName));
}

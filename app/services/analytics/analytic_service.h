#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <memory>

class MeasurementProtocolClient;
class ScreenViewObserver;

// Usage analytics: launches and screen views through the measurement-protocol
// client, which is active only with a measurement id and an API secret
// configured and once the service has taken the launch event.
class AnalyticService {
public:
    // Starts the client and reports "app_launch". Never fails: any failure
    // leaves the client inactive.
    static QCoro::Task<> init();
    // Whether the client is active: the router adds its screen observer only then.
    static bool isWinClientInitialized();
    // Reports the screen with the active client; a failure is printed, never thrown.
    static void screenView(const QString& screenName);

    // The router's screen observers: the back end's analytics, which the
    // desktop build does not serve (it reports to nobody), and the
    // measurement-protocol client's. Made with the router's side
    // (routing/screen_view_observer.cpp).
    static ScreenViewObserver& analyticsObserver();
    static ScreenViewObserver& winObserver();

private:
    // The app services' client: null while inactive.
    static std::shared_ptr<MeasurementProtocolClient>& winClient_();
};

#pragma once

#include <QLabel>
#include <QTest>
#include <memory>

#include "interceptors/web_service_settings.h"
#include "pages/store/store_page.h"
#include "routing/routing_service.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "tests/app/routing/app_router_window.h"
#include "tests/app/routing/routing_fixture.h"
#include "tests/backend/writes.h"
#include "tests/support/fake_web_server.h"

namespace testing {

// The routing fixture's stores with the store page shown through the app's
// router. No outside service is reached: phone fields keep Algeria.
class StorePageFixture : public RoutingFixture {
public:
    StorePageFixture() {
        WebServiceSettings::setValues(QMap<QString, QString>{
            {"services/ipGeolocation", FakeWebServer::unreachableUrl().toString()},
            {"services/nominatim", FakeWebServer::unreachableUrl().toString()},
            {"services/reverseGeocoder", FakeWebServer::unreachableUrl().toString()},
            {"services/mapTiles", FakeWebServer::unreachableUrl().toString() + "/{z}/{x}/{y}.png"}});
        s1 = storedDocument("stores/s1").value_or(QVariantMap());
    }
    ~StorePageFixture() { window.reset(); }

    // "s1" back as the fixture made it.
    void resetS1() {
        engine::db::Batch batch;
        batch.append({engine::db::WriteKind::Set, "stores/s1", s1});
        commitOutside(batch);
    }

    // The page at the location for the member, once its form shows.
    StorePageState* open(const QString& who, const QString& storeId, const QString& location = "/store",
                         int width = 1400) {
        if (!enter(who, storeId)) return nullptr;
        window = showAppRouter(window, location, width);
        new ToastHost(window.get());
        StorePageState* page = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                page = window->findChild<StorePageState*>();
                return page && page->isVisible() && page->storeValue() && page->buildCount() > 0;
            },
            10000);
        return shown ? page : nullptr;
    }

    // The titles of the toasts open over the window.
    QStringList toasts() const {
        QStringList titles;
        if (ToastHost* host = window ? window->findChild<ToastHost*>() : nullptr)
            for (ToastCard* card : host->cards())
                if (auto* title = qobject_cast<QLabel*>(card->title()); title && card->item()->isOpen())
                    titles << title->text();
        return titles;
    }

    static QString currentPath() {
        return RoutingService::router() ? RoutingService::router()->currentLocation().path() : QString();
    }

    QVariantMap s1;
    std::unique_ptr<QWidget> window;
};

}  // namespace testing

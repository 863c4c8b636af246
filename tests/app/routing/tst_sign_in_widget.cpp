#include <QTest>

#include "app_router_window.h"
#include "interceptors/web_service_settings.h"
#include "routing/go_router.h"
#include "routing/routing_service.h"
#include "routing_fixture.h"
#include "shared/phone_field/waiting_phone_field.h"
#include "shared/sign_in_widget.h"

using namespace testing;

// The drawer header's sign-in button against the app's router and guards on a
// temporary back end.
class SignInWidgetTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RoutingFixture> fixture;
    std::unique_ptr<QWidget> window;

    static QString path() { return RoutingService::router()->currentLocation().path(); }

    // Closes the window once the profile's phone field has its country, so
    // no lookup outlives the page.
    void closeWindow() {
        if (window)
            (void)QTest::qWaitFor(
                [this] {
                    for (const WaitingPhoneField* field : window->findChildren<WaitingPhoneField*>())
                        if (field->pending()) return false;
                    return true;
                },
                5000);
        window.reset();
        RoutingService::reset();
    }

private slots:
    void initTestCase() {
        fixture = std::make_unique<RoutingFixture>();
        // Nothing listens on the discard port: the profile's phone field asks
        // the IP geolocation there and hears no at once.
        WebServiceSettings::setValues(
            QMap<QString, QString>{{"services/ipGeolocation", "http://127.0.0.1:9/"}});
    }
    void cleanupTestCase() {
        closeWindow();
        fixture.reset();
        WebServiceSettings::setValues(std::nullopt);
    }
    void cleanup() { closeWindow(); }

    void aTapOpensTheProfileThroughTheGuards_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("arrival");
        QTest::newRow("signed out") << ""
                                    << ""
                                    << "/signIn";
        QTest::newRow("signed in") << "owner"
                                   << "s1"
                                   << "/settings/profile";
    }
    void aTapOpensTheProfileThroughTheGuards() {
        QFETCH(QString, who);
        QFETCH(QString, store);
        QFETCH(QString, arrival);
        QVERIFY(fixture->enter(who, store));
        window = showAppRouter(window, "/settings/help");
        QTRY_COMPARE(path(), QString("/settings/help"));

        auto* signIn = new SignInWidget;
        window->layout()->addWidget(signIn);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(signIn->text(), QString("Sign In"));
        QTest::mouseClick(signIn, Qt::LeftButton, {}, signIn->rect().center());
        QTRY_COMPARE(path(), arrival);
    }
};

QTEST_MAIN(SignInWidgetTest)
#include "tst_sign_in_widget.moc"

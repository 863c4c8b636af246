/*
 * Drives the app's router through an UpdateCheckFixture, first with the flag of MyUpgradeAlert
 * down and then with it raised, and compares where the router lands and which page shows. The
 * first case opens the app, publishes a release one minor number ahead and runs the check, which
 * raises the flag. The table of locations that follows relies on that flag, so the order of the
 * cases matters. The fixture is shared by them all, closed after each and destroyed at the end.
 */
#include <QSignalSpy>
#include <QTest>

#include "routing/my_upgrade_alert.h"
#include "tests/support/await_task.h"
#include "update_check_fixture.h"

using namespace testing;

// A release behind in its minor number, found by the start-up check against
// remote settings on loopback, holds the app's router on the forced-update
// page. The flag never goes down within a process: every case here runs
// with it raised after the first.
class MustUpdateTest : public QObject {
    Q_OBJECT

    std::unique_ptr<UpdateCheckFixture> fixture;

private slots:
    void initTestCase() { fixture = std::make_unique<UpdateCheckFixture>(); }
    // Qt Test calls this after each data row too, so a row has to enter and open the app again for
    // itself.
    void cleanup() { fixture->close(); }
    void cleanupTestCase() { fixture.reset(); }

    void aNewerMinorReleaseTakesTheRouterToTheUpdatePage() {
        QVERIFY(fixture->enter("", ""));
        QVERIFY(!MyUpgradeAlert::updateRequired());
        fixture->open("/");
        QTRY_COMPARE(fixture->location(), QStringLiteral("/signIn"));
        QTRY_VERIFY(fixture->shows(PageName::signIn));
        // The sign-in page's first frame checks once, against this release.
        QTRY_COMPARE(fixture->functions.requestCount(UpdateCheckFixture::remoteConfigPath), 1);
        QVERIFY(!MyUpgradeAlert::updateRequired());

        fixture->publishInstalledPlus(1, 0, 0);
        awaitTask(MyUpgradeAlert::checkUpdate());
        // The count goes from 1 to 2, so the explicit check asked the settings again and did not
        // reuse the first answer.
        QCOMPARE(fixture->functions.requestCount(UpdateCheckFixture::remoteConfigPath), 2);
        QVERIFY(MyUpgradeAlert::updateRequired());
        // Nothing here navigates: the raised flag alone moves the router away from /signIn, which
        // is why the move is waited for.
        QTRY_COMPARE(fixture->location(), QStringLiteral("/mustUpdate"));
        QTRY_VERIFY(fixture->shows(PageName::mustUpdate));
        QVERIFY(!fixture->shows(PageName::signIn));
    }

    void onlyPublicPagesStayReachable_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("landing");
        QTest::addColumn<int>("page");
        // The page travels as an int, and the test casts it back to PageName::Value.
        const auto row = [](const char* name, QString who, QString location, QString landing, PageName page) {
            QTest::newRow(name) << who << location << landing << int(page);
        };
        const QString update = QStringLiteral("/mustUpdate");
        row("signed out, home", "", "/", update, PageName::mustUpdate);
        row("signed out, the requests", "", "/orders", update, PageName::mustUpdate);
        row("signed out, a request", "", "/orders/abc", update, PageName::mustUpdate);
        row("signed out, sign-in", "", "/signIn", update, PageName::mustUpdate);
        row("signed out, settings", "", "/settings", update, PageName::mustUpdate);
        row("signed out, about", "", "/settings/aboutUs", "/settings/aboutUs", PageName::aboutUs);
        row("signed out, help", "", "/settings/help", "/settings/help", PageName::help);
        row("signed out, language", "", "/settings/changeLang", "/settings/changeLang", PageName::changeLang);
        row("owner, the requests", "owner", "/orders", update, PageName::mustUpdate);
        row("owner, statistics", "owner", "/statistics", update, PageName::mustUpdate);
        row("owner, about", "owner", "/settings/aboutUs", "/settings/aboutUs", PageName::aboutUs);
    }
    void onlyPublicPagesStayReachable() {
        QFETCH(QString, who);
        QFETCH(QString, location);
        QFETCH(QString, landing);
        QFETCH(int, page);
        // When this function is run by itself, the first case has not raised the flag and the row
        // stops here.
        QVERIFY2(MyUpgradeAlert::updateRequired(), "raised by the case before");
        QVERIFY(fixture->enter(who, who.isEmpty() ? QString() : QStringLiteral("s1")));
        GoRouter& router = fixture->open("/mustUpdate");
        QTRY_VERIFY(fixture->shows(PageName::mustUpdate));

        // The spy starts once the opening at /mustUpdate has settled, so what it counts comes from
        // go(). Without that wait, a row that lands on /mustUpdate would pass on the location it
        // started from.
        QSignalSpy applied(&router, &GoRouter::configurationChanged);
        router.go(location);
        QTRY_VERIFY(!applied.isEmpty());
        QCOMPARE(fixture->location(), landing);
        QTRY_VERIFY(fixture->shows(static_cast<PageName::Value>(page)));
    }
};

QTEST_MAIN(MustUpdateTest)
#include "tst_must_update.moc"

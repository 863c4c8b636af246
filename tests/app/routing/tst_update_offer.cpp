/*
 * Runs the start-up update check against a scripted settings answer and follows the resulting
 * dialog from its delayed appearance to its dismissal. Each data row opens a new router window,
 * publishes a release slightly ahead of the installed one, awaits the check, then polls for the
 * dialog. The fixture is shared by the rows, while its window and router are closed after each.
 * Errors that reach the engine's handler are gathered on the side and must be none at the end.
 */
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include "engine/error_guard.h"
#include "routing/my_upgrade_alert.h"
#include "shared/update/update_alert_dialog.h"
#include "tests/support/await_task.h"
#include "update_check_fixture.h"

using namespace testing;
using namespace std::chrono_literals;

// A release behind only in its patch or build, found by the start-up check
// against remote settings on loopback, is offered in a dialog over the app's
// router after the delay; declining it leaves the user where they were.
class UpdateOfferTest : public QObject {
    Q_OBJECT

    static constexpr std::chrono::milliseconds kDialogDelay = 150ms;

    std::unique_ptr<UpdateCheckFixture> fixture;
    QStringList uncaught;

    // Null without a window, without a dialog, or while the dialog exists but is hidden, so
    // callers can poll it at any stage.
    UpdateAlertDialog* shownDialog() const {
        auto* dialog = fixture->window ? fixture->window->findChild<UpdateAlertDialog*>() : nullptr;
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }

private slots:
    void initTestCase() {
        MyUpgradeAlert::setDialogDelay(kDialogDelay);
        fixture = std::make_unique<UpdateCheckFixture>();
        engine::setUncaughtErrorHandler([this](const std::exception_ptr& error, const QString&) {
            uncaught << engine::describeError(error);
        });
    }
    void cleanup() { fixture->close(); }
    void cleanupTestCase() {
        // The handler captures this object, so it is removed before the object goes.
        engine::setUncaughtErrorHandler({});
        fixture.reset();
    }

    void laterClosesTheOfferAndKeepsThePage_data() {
        QTest::addColumn<int>("patch");
        QTest::addColumn<int>("build");
        // Steps added to the installed release: from 1.4.2+7 this row publishes 1.4.2+8, the next
        // 1.4.3+7.
        QTest::newRow("newer build") << 0 << 1;
        QTest::newRow("newer patch") << 1 << 0;
    }
    void laterClosesTheOfferAndKeepsThePage() {
        QFETCH(int, patch);
        QFETCH(int, build);
        uncaught.clear();
        QVERIFY(fixture->enter("", ""));
        GoRouter& router = fixture->open("/");
        QTRY_COMPARE(fixture->location(), QStringLiteral("/signIn"));
        QTRY_VERIFY(fixture->shows(PageName::signIn));

        // Scripted before the check starts, since the check's fetch takes this answer.
        fixture->publishInstalledPlus(0, patch, build);
        QElapsedTimer clock;
        clock.start();
        awaitTask(MyUpgradeAlert::checkUpdate());
        QVERIFY(!MyUpgradeAlert::updateRequired());
        // The check ended before the dialog came.
        QVERIFY(!shownDialog());

        QTRY_VERIFY(shownDialog());
        QVERIFY2(clock.elapsed() >= kDialogDelay.count(), qPrintable(QString::number(clock.elapsed())));
        UpdateAlertDialog* dialog = shownDialog();
        QVERIFY(dialog->isModal());
        // On the router's root page stack.
        QCOMPARE(dialog->parentWidget(), router.rootNavigator());
        QCOMPARE(RoutingService::currentContext()->widget(), router.rootNavigator());

        QCOMPARE(dialog->dismissButton()->text(), QStringLiteral("Later"));
        // Turns null when the dialog is deleted, so the wait below needs its destruction, not just
        // its hiding.
        QPointer<UpdateAlertDialog> closing(dialog);
        QTest::mouseClick(dialog->dismissButton(), Qt::LeftButton);
        QTRY_VERIFY(!closing);
        QCOMPARE(fixture->location(), QStringLiteral("/signIn"));
        QVERIFY(fixture->shows(PageName::signIn));
        QVERIFY(!MyUpgradeAlert::updateRequired());
        QVERIFY2(uncaught.isEmpty(), qPrintable(uncaught.join(", ")));
    }
};

QTEST_MAIN(UpdateOfferTest)
#include "tst_update_offer.moc"

/*
 * Opens a page over a base page, leaves it by its on-screen control, by Escape or by Alt+Left, and
 * checks where the router ends up. Pages opened by name also give a task, which must complete with
 * an empty value once they are left. A last test stacks two pages and clicks the arrow twice to
 * see that only the upper one goes. Window and router are rebuilt for each row, while the services
 * are shared.
 */
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <optional>

#include "app_router_window.h"
#include "pages/settings/language_sheet.h"
#include "routing/navigator.h"
#include "routing/routing_service.h"
#include "routing_fixture.h"
#include "shared/back_button.h"

using namespace testing;

// Every page laid over another is left the same three ways, on the app's
// router over the real services and guards.
class LeavingPagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RoutingFixture> fixture;
    std::unique_ptr<QWidget> window;

    // The whole address, query included, so a change in the query alone would count as a move.
    static QString location() { return RoutingService::router()->currentLocation().toString(); }

    // The control that leaves the page shown on top: its back arrow, or the
    // language sheet's close button. The pages beneath have neither on screen.
    QAbstractButton* leavingControl() const {
        // The sheet is looked for first because it closes by its own button and not by a back
        // arrow.
        if (auto* sheet = window->findChild<LanguageSheet*>(); sheet && sheet->isVisible())
            return sheet->closeButton();
        QList<QAbstractButton*> shown;
        for (BackButton* arrow : window->findChildren<BackButton*>())
            if (arrow->isVisible()) shown << arrow;
        // Two visible arrows, as when one page is still covering another, give null rather than a
        // guess. Callers poll until exactly one is left.
        return shown.size() == 1 ? shown.first() : nullptr;
    }

    // Where the keys go: the page's first field when it has one (a field
    // holding the focus must not keep the keys), else the page.
    static QWidget* keyTarget(QWidget* page) {
        // Hidden and disabled fields are passed over, since they could not hold the focus for a
        // real user.
        for (QLineEdit* field : page->findChildren<QLineEdit*>())
            if (field->isVisible() && field->isEnabled()) {
                field->setFocus();
                return field;
            }
        return page;
    }

private slots:
    void initTestCase() { fixture = std::make_unique<RoutingFixture>(); }
    void cleanupTestCase() {
        window.reset();
        RoutingService::reset();
        fixture.reset();
    }
    void cleanup() {
        // The window goes before the router whose pages it shows.
        window.reset();
        RoutingService::reset();
    }

    // Eleven pages times three ways gives 33 rows, named like "help by escape".
    void everyPageOverAnotherIsLeft_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("base");
        // A route name is pushed over the base; a location is gone to.
        QTest::addColumn<QString>("open");
        // The width picks the layout: the same language route is a full page at 800 and a sheet at
        // 1400, so it is listed for both.
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("after");
        struct Row {
            const char* name;
            QString who;
            QString base;
            QString open;
            int width;
            QString after;
        };
        // In most rows the page left returns to its base. The request editor is the exception: it
        // is opened from /orders, but leaving it goes one level up to /orders/new.
        const QList<Row> rows = {
            {"settings", "owner", "/clients", "Settings", 1400, "/clients"},
            {"help", "owner", "/clients", "Help Center", 1400, "/clients"},
            {"about", "owner", "/clients", "About Us", 1400, "/clients"},
            {"profile", "owner", "/clients", "Profile", 1400, "/clients"},
            {"change password", "owner", "/clients", "Change Password", 1400, "/clients"},
            {"printing settings", "owner", "/clients", "Printing Settings", 1400, "/clients"},
            {"language page, narrow", "owner", "/clients", "Change Language", 800, "/clients"},
            {"language sheet, desktop", "owner", "/clients", "Change Language", 1400, "/clients"},
            {"language page from sign-in", "", "/signIn", "Change Language", 800, "/signIn"},
            {"scanner", "owner", "/clients", "Barcode Scanner", 800, "/clients"},
            {"request editor from the add button", "owner", "/orders", "/orders/new/new", 800, "/orders/new"},
        };
        for (const Row& row : rows)
            for (const char* way : {"arrow", "escape", "alt+left"})
                QTest::addRow("%s by %s", row.name, way)
                    << row.who << row.base << row.open << row.width << QString(way) << row.after;
    }
    void everyPageOverAnotherIsLeft() {
        QFETCH(QString, who);
        QFETCH(QString, base);
        QFETCH(QString, open);
        QFETCH(int, width);
        QFETCH(QString, way);
        QFETCH(QString, after);
        // Signed-in rows use store s1, so that the guards let both the base and the opened page
        // through.
        QVERIFY(fixture->enter(who, who.isEmpty() ? QString() : QStringLiteral("s1")));
        window = showAppRouter(window, base, width);
        window->activateWindow();
        // Keyboard focus needs an active window; without this wait setFocus might not take effect
        // before the key is sent.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        GoRouter& router = *RoutingService::router();
        QTRY_COMPARE(location(), base);

        // Stays empty for a location, because going to one gives no result to await.
        std::optional<QCoro::Task<QVariant>> pushing;
        // A leading slash marks a location; anything else is taken as a route name.
        if (open.startsWith(u'/'))
            router.go(open);
        else
            pushing = router.pushNamed(open);
        // Navigation is not finished when the call returns, so the test waits until the address
        // has moved away from the base.
        QTRY_VERIFY(location() != base);
        const QString opened = location();
        QAbstractButton* control = nullptr;
        // The assignment is repeated on each poll, so control holds the arrow found by the
        // successful try.
        QTRY_VERIFY((control = leavingControl()));
        // From the control to the navigator around it and on to its route: this finds the page
        // that was opened without knowing its class.
        const Navigator* stack = Navigator::of(control);
        QVERIFY(stack && stack->routeOf(control));
        QWidget* page = stack->routeOf(control)->content();

        if (way == "arrow") {
            QTest::mouseClick(control, Qt::LeftButton);
        } else if (way == "escape") {
            QTest::keyClick(keyTarget(page), Qt::Key_Escape);
        } else {
            QTest::keyClick(keyTarget(page), Qt::Key_Left, Qt::AltModifier);
        }
        QTRY_COMPARE(location(), after);
        // Leaving by any of the three ways hands nothing back, so the push completes with an
        // invalid QVariant.
        if (pushing) QCOMPARE(awaitTask(std::move(*pushing)), QVariant());
        // If the page had opened at the final address already, the comparison above would have
        // proved nothing.
        QVERIFY2(opened != after, qPrintable(opened));
    }

    // A second click on the arrow while the page slides out leaves nothing more.
    void aDoubleClickOnTheArrowLeavesOnePage() {
        QVERIFY(fixture->enter("owner", "s1"));
        window = showAppRouter(window, "/clients");
        GoRouter& router = *RoutingService::router();
        QTRY_COMPARE(location(), QStringLiteral("/clients"));
        // Two pages are stacked so that a second close would show: it would take the settings page
        // too and end at /clients.
        auto settings = router.pushNamed("Settings");
        QTRY_COMPARE(location(), QStringLiteral("/settings"));
        auto help = router.pushNamed("Help Center");
        QTRY_COMPARE(location(), QStringLiteral("/settings/help"));
        QAbstractButton* arrow = nullptr;
        QTRY_VERIFY((arrow = leavingControl()));
        QTest::mouseClick(arrow, Qt::LeftButton);
        // Sent with no wait in between, so it meets the arrow of a page that is already leaving.
        QTest::mouseClick(arrow, Qt::LeftButton);
        QCOMPARE(awaitTask(std::move(help)), QVariant());
        // Still at settings, so the second click was not passed on to the page beneath.
        QCOMPARE(location(), QStringLiteral("/settings"));
        // Settings is then popped on its own, which shows that its push was still pending until
        // now.
        router.pop();
        QCOMPARE(awaitTask(std::move(settings)), QVariant());
    }
};

QTEST_MAIN(LeavingPagesTest)
#include "tst_leaving_pages.moc"

/*
 * Runs two OrdersPage calls, ask2DeleteReq and go2Request, inside the app's router and checks both
 * the task each returns and what it leaves behind. Each row starts from request r1 freshly stored,
 * enters the back end in a role and opens a window on the orders page. The delete test answers the
 * toast and then compares the task's result, the stored document and the banners. The opening test
 * compares the route reached with the moment the task ends. The fixture is shared by the rows,
 * while the window and the routing state are dropped after each one.
 */
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "pages/orders/orders_page.h"
#include "shared/toasts/custom_banner.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "tests/app/pages/roles/staff_page_fixture.h"
#include "tests/app/routing/app_router_window.h"
#include "tests/backend/writes.h"
#include "tests/support/await_task.h"
#include "tests/support/language_switch.h"

using namespace testing;
using namespace std::chrono_literals;

// The doors every screen opens and deletes requests through, in the app's
// router on a temporary back end with a member of every role of "Feu Stop".
class RequestEntryPointsTest : public QObject {
    Q_OBJECT

    LanguageSwitch language_;
    std::unique_ptr<RoutingFixture> fixture_;
    std::unique_ptr<QWidget> window_;

    // Built afresh on each call with the same values, so seeding, asking and looking up all use
    // one document path and one display code.
    static ProductRequest storedRequest() {
        ProductRequest req;
        req.id = QStringLiteral("r1");
        req.storeId = QStringLiteral("s1");
        req.displayName = QStringLiteral("Nadia Benali");
        return req;
    }

    // False when the role cannot enter s1 or the orders page is not current within five seconds.
    // Callers verify the result before they use window_.
    bool open(const QString& who, int width) {
        if (!fixture_->enter(who, "s1")) return false;
        window_ = showAppRouter(window_, "/orders", width);
        new ToastHost(window_.get());
        return QTest::qWaitFor([] { return RoutingService::currentPage() == PageName::orders; }, 5000);
    }

    bool requestStored() { return fixture_->storedDocument(storedRequest().path()).has_value(); }

    // Finds the toast by its title, so it has to match the English wording exactly.
    static QString question() {
        return QStringLiteral("Do you want to delete the request %1?").arg(storedRequest().displayCode());
    }

private slots:
    void initTestCase() {
        language_.use("en");
        fixture_ = std::make_unique<RoutingFixture>();
    }
    // Qt Test calls this before every data row, so the row that deletes r1 does not leave the next
    // one without it.
    void init() {
        fixture_->commitOutside({set(storedRequest().path(), storedRequest().json().toMap())});
        QVERIFY(requestStored());
    }
    void cleanup() {
        CustomBanner::dismissAll();
        window_.reset();
        RoutingService::reset();
    }

    // Only "Yes" from a manager deletes; the timer, a dismissal and a refused
    // delete answer false and leave the request where it was.
    void deletingARequestAsksFirst_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        // What the prompt says after, and what the store service says of a refusal.
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("yes") << "manager"
                             << "yes" << true << "The request %1 is deleted"
                             << "";
        QTest::newRow("left alone") << "manager"
                                    << "timer" << false << ""
                                    << "";
        QTest::newRow("dismissed") << "owner"
                                   << "dismiss" << false << ""
                                   << "";
        // The employee does answer yes, yet the task must give false, r1 must stay stored and one
        // error banner must appear.
        QTest::newRow("yes below manager") << "employee"
                                           << "yes" << false << ""
                                           << "no permission";
    }
    void deletingARequestAsksFirst() {
        QFETCH(QString, who);
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        QFETCH(QString, said);
        QFETCH(QString, refusal);
        QVERIFY(open(who, 1400));
        // Drops banners raised while entering and opening, so the comparison below sees only those
        // of the delete.
        fixture_->ui.banners.clear();

        auto asking = OrdersPage::ask2DeleteReq(MyBuildContext(window_.get()), storedRequest());
        ToastCard* card = nullptr;
        // The macro evaluates the assignment again on each try, so card is set by the try that
        // finds the toast.
        QTRY_VERIFY((card = toastTitled(window_.get(), question())));
        QCOMPARE(qobject_cast<QPushButton*>(card->closeButton())->text(), QString("Yes"));
        // Only "yes" goes through a real click; the other answers are reported to the toast's item
        // directly, so no row waits for the timer to run out.
        if (answer == "yes")
            QTest::mouseClick(card->closeButton(), Qt::LeftButton);
        else if (answer == "timer")
            card->item()->report(ToastEvent::autoCompleteCompleted);
        else
            card->item()->report(ToastEvent::dismissed);
        // Storage is read only after the task has ended, when the outcome is settled.
        QCOMPARE(awaitTask(std::move(asking), 5s), deleted);
        QCOMPARE(requestStored(), !deleted);
        if (!said.isEmpty())
            QTRY_VERIFY(toastTitles(window_.get()).contains(said.arg(storedRequest().displayCode())));
        const QList<QPair<ServiceUi::BannerKind, QString>> refused{{ServiceUi::BannerKind::error, refusal}};
        // An empty refusal expects no banner at all, not a banner with empty text.
        QCOMPARE(fixture_->ui.banners, refusal.isEmpty() ? decltype(refused)() : refused);
        // A late "Yes" on the closed question changes nothing.
        card->item()->report(ToastEvent::closeButtonTap);
        // Nothing signals that no delete happened, so a fixed wait gives a late one time to show.
        QTest::qWait(50);
        QCOMPARE(requestStored(), !deleted);
    }

    // Pushed on mobile widths or when asked, then ends with the closed page;
    // otherwise the router goes there and the call ends at once.
    void openingARequest_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("push");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("pushed");
        QTest::newRow("desktop editor") << 1400 << false << true << false;
        // The width alone would not push here: the row above, also 1400 wide, differs only in the
        // push flag.
        QTest::newRow("desktop editor asked to push") << 1400 << true << true << true;
        QTest::newRow("tablet page") << 900 << false << false << false;
        QTest::newRow("mobile page") << 500 << false << false << true;
    }
    void openingARequest() {
        QFETCH(int, width);
        QFETCH(bool, push);
        QFETCH(bool, edit);
        QFETCH(bool, pushed);
        QVERIFY(open("owner", width));
        const size_t before = RoutingService::currentConfig().size();

        OrdersPage::RequestOptions options;
        options.push = push;
        options.edit = edit;
        // The editor rows leave req unset and land on orderId "new"; the page rows carry r1 and
        // land on its id.
        if (!edit) options.req = storedRequest();
        auto opening = OrdersPage::go2Request(MyBuildContext(window_.get()), options);
        const PageName page = edit ? PageName::editRequest : PageName::order;
        QTRY_COMPARE(RoutingService::currentPage(), page);
        const RouterState state = RoutingService::currentRoute()->state;
        QCOMPARE(state.pathParameters.value("orderId"), edit ? QString("new") : QString("r1"));
        QCOMPARE(state.pathParameters.contains("requestId"), edit);
        // Checked while the page is still open: a pushed page keeps its task pending, a routed one
        // has already finished it.
        QCOMPARE(opening.isReady(), !pushed);
        if (pushed) {
            // A push adds to the current configuration, and popping that page is what lets the
            // task end.
            QVERIFY(RoutingService::currentConfig().size() > before);
            RoutingService::router()->pop();
        }
        QCOMPARE(awaitTask(std::move(opening), 5s), std::nullopt);
    }
};

QTEST_MAIN(RequestEntryPointsTest)
#include "tst_request_entry_points.moc"

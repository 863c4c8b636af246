/*
 * Checks the OrderSteps functions that decide which steps a request has, how each is drawn, where
 * its forward button leads and how an old request is renewed. They run on plain requests and
 * products built by the helpers below, with no widget or service behind them. The current time is
 * passed into a renewal as an argument, so its dates can be compared exactly. The tests share no
 * state and can run in any order.
 */
#include <QtTest>

#include "extensions/calendar_duration.h"
#include "pages/orders/order_steps.h"

using namespace OrderSteps;
using Days = std::chrono::duration<qint64, std::ratio<86400>>;

namespace {

ProductRequest requestOf(RequestStatus status, bool deliveryPlace) {
    ProductRequest req;
    req.id = "r1";
    req.status = status;
    // An empty address is enough: the functions look at whether there is a location, not at what
    // it holds.
    if (deliveryPlace) req.location = Address{};
    return req;
}

// Each number becomes one lot, in the order given, so a lot's place in the list is its index in
// purchasePrices. The two tiers are fixed; a quantity of 3 falls in the first, as the second
// starts at 10.
Product productWithLots(const QList<Number>& lots) {
    Product product;
    product.id = "p1";
    for (const Number& lot : lots) product.purchasePrices << Price{.value = 2000, .quantity = lot};
    product.prices = {Price{.value = 3000, .quantity = 1}, Price{.value = 2800, .quantity = 10}};
    return product;
}

// A done request of 3, created 30 days ago and valid for a year, with its
// whole history and a reminder sent.
ProductRequest finishedRequest(const engine::DateTime& now) {
    // Fills the fields that a renewal has to clear, including a refusal date beside the done date,
    // so that a leftover would be noticed. The prices 1500 and 3100 occur in no product from
    // productWithLots, so a test can tell which side a price came from.
    ProductRequest old = requestOf(RequestStatus::done, true);
    old.setQuantity(3);
    old.createdAt = now.subtract(Days(30));
    // The span is 365 days but 30 have passed, leaving 335. A renewal that keeps the span must
    // expire 365 days from now, not 335.
    old.expirationDate = old.createdAt.add(Days(365));
    old.acceptDate = now.subtract(Days(29));
    old.doneDate = now.subtract(Days(28));
    old.refusedDate = now.subtract(Days(27));
    old.doneExpiring = true;
    old.purchasePrice = Price{.value = 1500, .quantity = 40};
    old.price = Price{.value = 3100, .quantity = 1};
    old.flavor = Flavor{.name = "ABC", .quantity = 4, .storedAvailable = true};
    old.sms.sms.insert(now.subtract(Days(2)), SIMProvider::djezzy);
    old.sms.sentByStage[ExpirationStatus::warning] = true;
    return old;
}

}  // namespace

class OrderStepsTest : public QObject {
    Q_OBJECT

private slots:
    void theDeliveringStepNeedsADeliveryPlace() {
        using S = RequestStatus;
        const QList<RequestStatus> all{S::pending, S::preparing, S::delivering, S::done, S::refused};
        QCOMPARE(availableSteps(requestOf(S::pending, true)), all);
        QCOMPARE(availableSteps(requestOf(S::pending, false)),
                 (QList<RequestStatus>{S::pending, S::preparing, S::done, S::refused}));
        // The index counts only the steps that stand. Without a delivery place done comes third,
        // at index 2; with one it moves to 3. A step that does not stand gives -1, even when it is
        // the request's own status.
        QCOMPARE(getStepIndex(requestOf(S::done, false), S::done), 2);
        QCOMPARE(getStepIndex(requestOf(S::done, true), S::done), 3);
        QCOMPARE(getStepIndex(requestOf(S::delivering, false), S::delivering), -1);
    }

    // Each step's state and active flag, for each status of the request.
    void stepsAreDrawnByTheRequestsStatus_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("deliveryPlace");
        // Per step pending, preparing, delivering, done, refused: C complete,
        // I indexed, D disabled, E error; lower case when inactive.
        QTest::addColumn<QString>("drawn");
        QTest::newRow("pending") << int(RequestStatus::pending) << false << "I d d d d";
        QTest::newRow("preparing") << int(RequestStatus::preparing) << false << "C I d d d";
        // The marks are the same with and without a delivery place: state and active flag follow
        // the status, although availableSteps() leaves the step out when there is no place.
        QTest::newRow("delivering, delivery place") << int(RequestStatus::delivering) << true << "C C I d d";
        QTest::newRow("delivering, no delivery place")
            << int(RequestStatus::delivering) << false << "C C I d d";
        QTest::newRow("done") << int(RequestStatus::done) << true << "C C C I d";
        // Only pending counts as complete. The steps between stay disabled, since a refused
        // request need not have passed through them.
        QTest::newRow("refused") << int(RequestStatus::refused) << false << "C d d d E";
    }
    void stepsAreDrawnByTheRequestsStatus() {
        QFETCH(int, status);
        QFETCH(bool, deliveryPlace);
        QFETCH(QString, drawn);
        const ProductRequest req = requestOf(RequestStatus::Value(status), deliveryPlace);
        QStringList marks;
        // Goes through all statuses, including a delivering step that would not stand, so each row
        // needs five marks.
        for (const RequestStatus& step : RequestStatus::values()) {
            QString mark;
            switch (stepState(req, step)) {
                case StepState::complete:
                    mark = "C";
                    break;
                case StepState::indexed:
                    mark = "I";
                    break;
                case StepState::disabled:
                    mark = "D";
                    break;
                case StepState::error:
                    mark = "E";
                    break;
            }
            // For a pending request the first step is indexed and active, giving "I"; the other
            // four are disabled and inactive, giving "d".
            marks << (isActive(req, step) ? mark : mark.toLower());
        }
        QCOMPARE(marks.join(' '), drawn);
    }

    void theFirstButtonMovesOn_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("deliveryPlace");
        QTest::addColumn<int>("to");  // -1: no such button
        QTest::newRow("accept") << int(RequestStatus::pending) << false << int(RequestStatus::preparing);
        QTest::newRow("done while preparing")
            << int(RequestStatus::preparing) << false << int(RequestStatus::done);
        // From preparing, the delivery place decides the way: delivering with one, straight to
        // done without.
        QTest::newRow("deliver") << int(RequestStatus::preparing) << true << int(RequestStatus::delivering);
        QTest::newRow("done once delivered")
            << int(RequestStatus::delivering) << true << int(RequestStatus::done);
        QTest::newRow("done") << int(RequestStatus::done) << true << -1;
        QTest::newRow("refused") << int(RequestStatus::refused) << true << -1;
    }
    void theFirstButtonMovesOn() {
        QFETCH(int, step);
        QFETCH(bool, deliveryPlace);
        QFETCH(int, to);
        const auto next =
            forwardStatus(requestOf(RequestStatus::Value(step), deliveryPlace), RequestStatus::Value(step));
        // An empty result becomes -1, so that "no button" fits in the int column.
        QCOMPARE(next ? int(*next) : -1, to);
    }

    // A renewal is a new pending request valid from now, free of the old one's
    // progress and reminders, drawing on the product as it is now.
    void aRenewalStartsClean() {
        // One instant serves both the old request and the renewal, so the date comparisons below
        // can be exact.
        const engine::DateTime now = engine::DateTime::now();
        const ProductRequest old = finishedRequest(now);
        // The old quantity is 3: the lot of 50 is above it and the lot of 2 is not, so the second
        // lot is the one expected.
        auto product = std::make_shared<Product>(productWithLots({50, 2}));
        // Unlike the old request's 365 days, so the expiry shows whose validity was used.
        product->expirationDuration = Days(20);

        const std::optional<ProductRequest> copy = renewalCopy(old, product, now);
        QVERIFY(copy);
        QCOMPARE(copy->id, "new");
        QVERIFY(copy->isNew);
        QCOMPARE(copy->status, RequestStatus::pending);
        QCOMPARE(copy->createdAt, now);
        QCOMPARE(copy->expirationDate, now.add(Days(20)));
        QVERIFY(!copy->acceptDate && !copy->doneDate && !copy->refusedDate);
        QVERIFY(!copy->doneExpiring);
        QCOMPARE(copy->sms, RequestSMS{});
        // The first lot holding at most the quantity, the tier for it, the old flavor.
        QCOMPARE(copy->purchasePrice, product->purchasePrices[1]);
        QCOMPARE(copy->price, product->prices[0]);
        QCOMPARE(copy->flavor->name, "ABC");
        // Compares the pointers: the renewal refers to this very product and not to a copy of it.
        QCOMPARE(copy->prod(), product);
        QCOMPARE(copy->quantity(), old.quantity());
        QCOMPARE(copy->location, old.location);
        // The old request is left as it was.
        QCOMPARE(old.status, RequestStatus::done);
        QVERIFY(old.doneDate);
    }

    // The product's validity runs on the calendar (half a year from the last
    // day of August ends on the last day of February); without one the old
    // request's span is kept.
    void aRenewalsValidity_data() {
        QTest::addColumn<bool>("withProduct");
        // May only be true together with withProduct, since the test sets the duration through the
        // product pointer.
        QTest::addColumn<bool>("productDuration");
        QTest::addColumn<engine::DateTime>("now");
        QTest::addColumn<engine::DateTime>("expiry");
        using engine::DateTime;
        // Six months on would be 31 February, so the day is cut back to the month's last, the 29th
        // in the leap year 2028. The time of day stays 14:30.
        const DateTime summer = DateTime::local(2027, 8, 31, 14, 30);
        QTest::newRow("the product's half year")
            << true << true << summer << DateTime::local(2028, 2, 29, 14, 30);
        QTest::newRow("a product without one: the old request's")
            << true << false << summer << summer.add(Days(365));
        QTest::newRow("no product: the old request's") << false << false << summer << summer.add(Days(365));
    }
    void aRenewalsValidity() {
        QFETCH(bool, withProduct);
        QFETCH(bool, productDuration);
        QFETCH(engine::DateTime, now);
        QFETCH(engine::DateTime, expiry);
        const ProductRequest old = finishedRequest(now);
        std::shared_ptr<Product> product;
        if (withProduct) product = std::make_shared<Product>(productWithLots({50, 2}));
        if (productDuration) product->expirationDuration = CalendarDuration::of(0, 6, 0);
        const std::optional<ProductRequest> copy = renewalCopy(old, product, now);
        QVERIFY(copy);
        QCOMPARE(copy->expirationDate, expiry);
        // With no product to draw on, the lot, the tier and the flavor are carried over from the
        // old request.
        if (!withProduct) {
            QCOMPARE(copy->purchasePrice, old.purchasePrice);
            QCOMPARE(copy->price, old.price);
            QCOMPARE(copy->flavor, old.flavor);
        }
    }

    void aRenewalNeedsALotAndATier_data() {
        QTest::addColumn<QList<Number>>("lots");
        QTest::addColumn<bool>("tiers");
        QTest::addColumn<bool>("renewed");
        QTest::newRow("no lot") << QList<Number>{} << true << false;
        // An empty lot still counts as a lot: 0 is not above the quantity of 3, so the renewal
        // goes through.
        QTest::newRow("only empty lots above the quantity") << QList<Number>{0, 0} << true << true;
        QTest::newRow("no tier") << QList<Number>{50} << false << false;
        // No lot is at or below the quantity of 3, yet the request is renewed. Only an empty list
        // of lots or tiers prevents it.
        QTest::newRow("a lot above the quantity") << QList<Number>{50} << true << true;
    }
    void aRenewalNeedsALotAndATier() {
        QFETCH(QList<Number>, lots);
        QFETCH(bool, tiers);
        QFETCH(bool, renewed);
        auto product = std::make_shared<Product>(productWithLots(lots));
        if (!tiers) product->prices.clear();
        // Time is read twice here, which does no harm because only the presence of a result is
        // compared.
        QCOMPARE(
            bool(renewalCopy(finishedRequest(engine::DateTime::now()), product, engine::DateTime::now())),
            renewed);
    }

    void aRenewalTakesTheFirstAvailableFlavorWhenTheOldHadNone() {
        ProductRequest old = finishedRequest(engine::DateTime::now());
        old.flavor.reset();
        auto product = std::make_shared<Product>(productWithLots({50}));
        // "Out" is stored as available but has a quantity of 0, so it is passed over and "Red" is
        // taken.
        product->flavors = {Flavor{.name = "Out", .quantity = 0, .storedAvailable = true},
                            Flavor{.name = "Red", .quantity = 3, .storedAvailable = true}};
        const auto copy = renewalCopy(old, product, engine::DateTime::now());
        QVERIFY(copy && copy->flavor);
        QCOMPARE(copy->flavor->name, "Red");
    }
};

// No widgets are involved, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(OrderStepsTest)
#include "tst_order_steps.moc"

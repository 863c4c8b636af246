#include <QHBoxLayout>
#include <QHelpEvent>
#include <QListView>
#include <QToolTip>
#include <QtTest>
#include <memory>

#include "extensions/my_string.h"
#include "pages/orders/components/request_card.h"
#include "pages/statistics/widgets/recent_activity_table.h"
#include "shared/list/entity_list_model.h"
#include "shared/list/request_card_painter.h"
#include "shared/list/request_row_delegate.h"
#include "shared/sms_stack.h"
#include "shared/text/plain_tool_tip.h"
#include "tests/app/pages/roles/staff_page_fixture.h"
#include "tests/app/routing/app_router_window.h"
#include "tests/backend/writes.h"
#include "tests/support/language_switch.h"
#include "utils/assets.h"

using namespace testing;
using engine::DateTime;

namespace {

constexpr int kCardWidth = 520;
const QString kProductPath = QStringLiteral("stores/s1/products/p1");
const QString kClientPath = QStringLiteral("stores/s1/clients/c1");
const QString kRequestPath = QStringLiteral("stores/s1/requests/r1");

DateTime daysFrom(const DateTime& from, double days) {
    return from.add(DateTime::Microseconds(qint64(days * 86'400'000'000.0)));
}

Product extinguisher() {
    return Product{.id = "p1",
                   .name = "ABC 6 kg",
                   .storeId = "s1",
                   .currency = "DZD",
                   .prices = {Price{.value = 3000, .quantity = 1}}};
}

Client nadia() {
    return Client{.id = "c1",
                  .storeID = "s1",
                  .firstName = "Nadia",
                  .lastName = "Kaci",
                  .phoneNumber = "+213770123456",
                  .fireExtinguisherCapacity = 6};
}

// A request of 7 as its document holds it: no client, no product loaded.
ProductRequest stored(RequestStatus status = RequestStatus::refused) {
    ProductRequest made;
    made.id = "r1";
    made.productId = "p1";
    made.storeId = "s1";
    made.clientId = "c1";
    made.currency = "DZD";
    made.displayName = "Nadia Kaci";
    made.phoneNumber = "+213770123456";
    made.status = status;
    made.price = Price{.value = 3000, .quantity = 1};
    made.setQuantity(7);
    made.createdAt = DateTime::utc(2026, 1, 10);
    made.expirationDate = DateTime::utc(2026, 7, 10);
    if (status == RequestStatus::refused) made.refusedDate = DateTime::utc(2026, 1, 11);
    made.sms.sms = {{DateTime::utc(2026, 6, 1), SIMProvider::mobilis},
                    {DateTime::utc(2026, 6, 2), SIMProvider::djezzy}};
    return made;
}

// The request with its client and product, as a list that loaded them has it.
ProductRequest loaded(RequestStatus status = RequestStatus::refused) {
    return stored(status).copyWith({.client = nadia(), .prod = std::make_shared<Product>(extinguisher())});
}

ProductRequest withReminders(int count) {
    ProductRequest req;
    for (int i = 0; i < count; ++i)
        req.sms.sms.insert(DateTime::utc(2026, 5, 1 + i), i % 2 ? SIMProvider::djezzy : SIMProvider::mobilis);
    return req;
}

// A page with a list of requests and, beside it, the card of one of them.
struct RequestList {
    explicit RequestList(const QList<ProductRequest>& requests, Qt::LayoutDirection direction) {
        page.setLayoutDirection(direction);
        auto* layout = new QHBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        model.setRows(requests);
        delegate.isSelected = [this](const ProductRequest& req) { return selected.contains(req.id); };
        delegate.clockMs = [this] { return now; };
        card.clockMs = [this] { return now; };
        delegate.install(&view);
        view.setModel(&model);
        view.setFrameShape(QFrame::NoFrame);
        view.setFixedWidth(kCardWidth);
        view.setFocusPolicy(Qt::NoFocus);
        layout->addWidget(&view);
        layout->addWidget(&card, 0, Qt::AlignTop);
        card.setFixedWidth(kCardWidth);
        page.resize(2 * kCardWidth, 400);
    }

    // One clock for the list and the card, which the test moves.
    qint64 now = 0;
    QSet<QString> selected;
    std::shared_ptr<RequestCardRecords> records = std::make_shared<RequestCardRecords>();
    EntityListModel<ProductRequest> model{nullptr, RequestCardPainter::samePainting};
    RequestRowDelegate delegate{std::make_shared<RequestCardPainter>(records)};
    QWidget page;
    QListView view{&page};
    RequestCard card{loaded(), false, records, &page};
};

QRect differenceOf(const QImage& a, const QImage& b) {
    QRect differing;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) differing |= QRect(x, y, 1, 1);
    return differing;
}

// Shows the card and waits until it has come in.
bool showEntered(RequestCard& card) {
    card.show();
    return QTest::qWaitForWindowExposed(&card) && QTest::qWaitFor([&] { return !card.entering(); });
}

// How many lines from the top show one colour only: nothing of the card there.
int emptyLinesOnTop(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0)) return y;
    return image.height();
}

// The colour inside the chip, beside the date it holds.
QColor chipColour(const QImage& card, const QRect& chip) {
    return QColor(card.pixel(chip.left() + 2, chip.center().y()));
}

}  // namespace

class RequestCardTest : public QObject {
    Q_OBJECT

    LanguageSwitch language_;
    std::unique_ptr<StaffPageFixture> fixture_;
    std::unique_ptr<QWidget> window_;

    void seed(bool client, bool product) {
        fixture_->commitOutside(
            {client ? set(kClientPath, nadia().json().toMap()) : erase(kClientPath),
             product ? set(kProductPath, extinguisher().json().toMap()) : erase(kProductPath)});
    }

private slots:
    void initTestCase() {
        QCursor::setPos(-1000, -1000);
        // The cards draw in the fonts the build copies.
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        language_.use("en");
        fixture_ = std::make_unique<StaffPageFixture>();
        QVERIFY(fixture_->enter("owner", "s1"));
    }
    void cleanupTestCase() {
        window_.reset();
        RoutingService::reset();
        fixture_.reset();
    }

    // The chip's colour is the stage the card works out once; its hint
    // counts the time left. Two days ahead is already expired for the card.
    void theExpiryChipShowsItsStage_data() {
        QTest::addColumn<double>("days");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("hint");
        QTest::newRow("a day ago") << -1.0 << QColor(0xF44336) << "It has expired ☠️";
        QTest::newRow("in two days") << 2.0 << QColor(0xF44336) << "2 days left until expiration";
        QTest::newRow("in ten days") << 10.0 << QColor(0xFFC107) << "1 week, 3 days left until expiration";
        QTest::newRow("in 45 days") << 45.0 << QColor(0x4CAF50) << "1 month, 2 weeks left until expiration";
    }
    void theExpiryChipShowsItsStage() {
        QFETCH(double, days);
        QFETCH(QColor, colour);
        QFETCH(QString, hint);
        const DateTime now = DateTime::utc(2026, 3, 1, 9);
        ProductRequest req = loaded().copyWith({.expirationDate = daysFrom(now, days)});
        auto records = std::make_shared<RequestCardRecords>();
        records->clock = [now] { return now; };
        RequestCard card(req, false, records);
        card.setFixedWidth(kCardWidth);
        QVERIFY(showEntered(card));

        const QRect chip = RequestCardPainter::expiryChip(card.rect(), req, Qt::LeftToRight);
        QCOMPARE(chipColour(card.grab().toImage(), chip), colour);
        QCOMPARE(RequestCardPainter::expiryHint(req, now), hint);
        // Hovering the chip says so; the rest of the card says nothing.
        QHelpEvent onChip(QEvent::ToolTip, chip.center(), card.mapToGlobal(chip.center()));
        QApplication::sendEvent(&card, &onChip);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), PlainToolTip::of(hint));
        QHelpEvent onCode(QEvent::ToolTip, QPoint(30, 20), card.mapToGlobal(QPoint(30, 20)));
        QApplication::sendEvent(&card, &onCode);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // The total in decimal at the tier for the quantity, written in full as it
    // is charged; a product left without tiers, or none at all, prices with the
    // tier the request was stored with.
    void theTotalIsPricedInDecimal_data() {
        QTest::addColumn<QList<Price>>("tiers");
        QTest::addColumn<bool>("withProduct");
        QTest::addColumn<QString>("total");
        const QList<Price> tiers{Price{.value = 3000, .quantity = 1}, Price{.value = 2245.55, .quantity = 2}};
        QTest::newRow("the product's tier for 2.5") << tiers << true << QStringLiteral("din5,613.88");
        QTest::newRow("a product without tiers") << QList<Price>() << true << QStringLiteral("din83.33");
        QTest::newRow("no product") << QList<Price>() << false << QStringLiteral("din83.33");
    }
    void theTotalIsPricedInDecimal() {
        QFETCH(QList<Price>, tiers);
        QFETCH(bool, withProduct);
        QFETCH(QString, total);
        ProductRequest req = stored();
        req.price = Price{.value = 33.33, .quantity = 1};
        req.setQuantity(2.5);
        if (withProduct) {
            Product product = extinguisher();
            product.prices = tiers;
            req = req.copyWith({.prod = std::make_shared<Product>(product)});
        }
        // 33.33 x 2.5 = 83.325, half away from zero.
        QCOMPARE(RequestCardPainter::totalText(req), MyString::isolate(total));
    }

    // Words label the dates above 1296 wide, emoji up to it, whatever the card's own width.
    void theLabelsFollowTheWindowsClass() {
        const auto cardIn = [](int windowWidth) {
            QWidget window;
            window.resize(windowWidth, 300);
            RequestCard card(loaded(), false, nullptr, &window);
            card.setGeometry(0, 0, kCardWidth, RequestCardPainter::kRowHeight);
            window.show();
            if (!QTest::qWaitForWindowExposed(&window) || !QTest::qWaitFor([&] { return !card.entering(); }))
                return QImage();
            return card.grab().toImage();
        };
        const QImage narrow = cardIn(800);
        QVERIFY(!narrow.isNull());
        QCOMPARE(cardIn(1296), narrow);
        const QImage desktop = cardIn(1297);
        QVERIFY(desktop != narrow);
        QCOMPARE(cardIn(1600), desktop);
    }

    // A request whose client or product is gone still shows, with what its
    // document holds; each record is read once, however often it is painted.
    void aCardReadsItsMissingRecordsOnce_data() {
        QTest::addColumn<bool>("clientStored");
        QTest::addColumn<bool>("productStored");
        QTest::newRow("both stored") << true << true;
        QTest::newRow("client deleted") << false << true;
        QTest::newRow("product deleted") << true << false;
        QTest::newRow("both deleted") << false << false;
    }
    void aCardReadsItsMissingRecordsOnce() {
        QFETCH(bool, clientStored);
        QFETCH(bool, productStored);
        seed(clientStored, productStored);
        RequestCard card(stored());
        card.setFixedWidth(kCardWidth);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QTRY_VERIFY_WITH_TIMEOUT(!card.records().reading() && card.records().readsStarted() == 2, 5000);
        for (int i = 0; i < 5; ++i) card.repaint();
        QTest::qWait(50);
        QCOMPARE(card.records().readsStarted(), 2);

        const RequestCardRecords::Card shown = card.records().card(stored());
        using Read = RequestCardRecords::Read;
        QCOMPARE(shown.client, clientStored ? Read::found : Read::deleted);
        QCOMPARE(shown.product, productStored ? Read::found : Read::deleted);
        // A deleted product is named as such, never by its id.
        QCOMPARE(RequestCardPainter::productName(shown),
                 productStored ? card.request().prod()->name : QString("Deleted product"));
        QCOMPARE(card.request().client().has_value(), clientStored);
        QCOMPARE(bool(card.request().prod()), productStored);
        // The tap hands over what the card has, and the request's own tier still prices it.
        const OrdersPage::RequestOptions options = RequestCard::openOptions(shown);
        QCOMPARE(options.client.has_value(), clientStored);
        QCOMPARE(options.prod.has_value(), productStored);
        QVERIFY(!options.edit);
        QCOMPARE(options.req->id, QStringLiteral("r1"));
        QCOMPARE(options.req->displayName, QStringLiteral("Nadia Kaci"));
        // Still painted without a crash, and not as the shimmer.
        const QImage image = card.grab().toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
        QVERIFY(colours.size() > 20);
        // A changed request is a new card, which reads again.
        card.records().card(stored().copyWith({.status = RequestStatus::pending}));
        QTRY_VERIFY_WITH_TIMEOUT(!card.records().reading(), 5000);
        QCOMPARE(card.records().readsStarted(), 4);
    }

    // A read the back end refuses (the client of a store the user is not in)
    // ends like one that finds nothing: the card shows the request's own name.
    void aRefusedReadLeavesTheRequestsOwnName() {
        seed(true, true);
        const ProductRequest elsewhere = stored().copyWith({.storeId = QStringLiteral("not-a-member")});
        RequestCard card(elsewhere);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QTRY_VERIFY_WITH_TIMEOUT(!card.records().reading() && card.records().readsStarted() == 2, 5000);
        const RequestCardRecords::Card shown = card.records().card(elsewhere);
        QCOMPARE(shown.client, RequestCardRecords::Read::missing);
        QCOMPARE(shown.product, RequestCardRecords::Read::found);
        QCOMPARE(RequestCard::openOptions(shown).req->displayName, QStringLiteral("Nadia Kaci"));
        // What could not be read is not said to be deleted.
        const RequestCardRecords::Card unread{.req = elsewhere, .product = RequestCardRecords::Read::missing};
        QCOMPARE(RequestCardPainter::productName(unread), elsewhere.productId);
        QVERIFY(!card.grab().isNull());
    }

    // The stack is a box of its size whatever the number of reminders; the
    // circles past it still show beside it.
    void theReminderStackKeepsItsSize_data() {
        QTest::addColumn<int>("reminders");
        QTest::addColumn<int>("size");
        for (int size : {22, 30})
            for (int reminders : {0, 1, 3, 10})
                QTest::addRow("%d reminders at %d", reminders, size) << reminders << size;
    }
    void theReminderStackKeepsItsSize() {
        QFETCH(int, reminders);
        QFETCH(int, size);
        QWidget page;
        page.setStyleSheet("background: white");
        page.setAttribute(Qt::WA_StyledBackground);
        auto* layout = new QHBoxLayout(&page);
        layout->setContentsMargins(10, 10, 10, 10);
        QWidget* stack = RecentActivityTable::smsWidget(withReminders(reminders), size);
        layout->addWidget(stack);
        layout->addStretch();
        page.resize(200, 60);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(stack->sizeHint(), QSize(size, size));
        QCOMPARE(stack->size(), QSize(size, size));

        const QImage shown = page.grab().toImage();
        const auto paintedIn = [&](const QRect& area) {
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    count += QColor(shown.pixel(x, y)) != QColor(Qt::white);
            return count;
        };
        const QRect box = stack->geometry();
        const QRect past(box.right() + 1, box.top(), (reminders - 1) * SmsStack::kStep + 4, size);
        QCOMPARE(paintedIn(box) > 0, reminders > 0);
        if (reminders > 1) QVERIFY(paintedIn(past) > (reminders - 1) * SmsStack::kStep);
    }

    // The list's row and the card alone are one drawing, selected or not (the
    // outline turned as far in both), either direction.
    void theListAndTheCardPaintTheSamePixels_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("left to right") << Qt::LeftToRight << false << qint64(1000);
        QTest::newRow("left to right, selected") << Qt::LeftToRight << true << qint64(1000);
        QTest::newRow("left to right, selected, turned") << Qt::LeftToRight << true << qint64(3100);
        QTest::newRow("right to left") << Qt::RightToLeft << false << qint64(1000);
        QTest::newRow("right to left, selected") << Qt::RightToLeft << true << qint64(1000);
        QTest::newRow("right to left, selected, turned") << Qt::RightToLeft << true << qint64(3100);
    }
    void theListAndTheCardPaintTheSamePixels() {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(bool, selected);
        QFETCH(qint64, ms);
        RequestList list({loaded(RequestStatus::pending).copyWith({.id = QStringLiteral("r0")}), loaded()},
                         direction);
        list.card.setSelected(selected);
        if (selected) list.selected = {QStringLiteral("r1")};
        list.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list.page));
        // Past the card's entrance.
        list.now = ms;
        const QRect row = list.view.visualRect(list.model.index(1, 0));
        QCOMPARE(row.size(), QSize(kCardWidth, RequestCardPainter::kRowHeight));
        QCOMPARE(list.card.size(), row.size());
        const QImage fromList =
            list.view.viewport()->grab(row).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage alone = list.card.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QRect differing = differenceOf(fromList, alone);
        QVERIFY2(differing.isEmpty(), qPrintable(QDebug::toString(differing)));
        // Requests that carry their client and product read nothing.
        QCOMPARE(list.records->readsStarted(), 0);
    }

    // Shown for the first time, the card fades in over 300 ms rising from a
    // tenth of its height, evenly; selected, its outline turns once in 5 s.
    void theCardEntersAndItsOutlineTurns() {
        qint64 now = 10'000;
        RequestCard card(loaded(), true);
        card.clockMs = [&] { return now; };
        card.setFixedWidth(kCardWidth);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QVERIFY(card.entering());
        const auto shownAfter = [&](qint64 ms) {
            now = 10'000 + ms;
            return card.grab().toImage();
        };
        QCOMPARE(emptyLinesOnTop(shownAfter(0)), RequestCardPainter::kRowHeight);
        const QImage halfway = shownAfter(RequestCard::kEntranceMs / 2);
        QCOMPARE(emptyLinesOnTop(halfway), RequestCardPainter::kRowHeight / 20);
        const QImage in = shownAfter(RequestCard::kEntranceMs);
        QVERIFY(!card.entering());
        QCOMPARE(emptyLinesOnTop(in), 0);
        QVERIFY(halfway != in);
        // The outline a whole turn later is where it was; half a turn later it is not.
        QCOMPARE(shownAfter(RequestCard::kEntranceMs + 5000), in);
        QVERIFY(shownAfter(RequestCard::kEntranceMs + 2500) != in);
        card.setSelected(false);
        QCOMPARE(shownAfter(RequestCard::kEntranceMs + 2500), shownAfter(RequestCard::kEntranceMs));
    }

    // Right to left, the card is the mirror image: the chip at the left, the code at the right.
    void rightToLeftMirrorsTheCard() {
        const DateTime now = DateTime::utc(2026, 3, 1, 9);
        const ProductRequest req = loaded().copyWith({.expirationDate = daysFrom(now, 10)});
        std::map<Qt::LayoutDirection, QImage> images;
        for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            auto records = std::make_shared<RequestCardRecords>();
            records->clock = [now] { return now; };
            RequestCard card(req, false, records);
            card.setLayoutDirection(direction);
            card.setFixedWidth(kCardWidth);
            QVERIFY(showEntered(card));
            images[direction] = card.grab().toImage();
        }
        const QRect rect(0, 0, kCardWidth, RequestCardPainter::kRowHeight);
        const QRect ltrChip = RequestCardPainter::expiryChip(rect, req, Qt::LeftToRight);
        const QRect rtlChip = RequestCardPainter::expiryChip(rect, req, Qt::RightToLeft);
        QVERIFY(ltrChip.left() > kCardWidth / 2);
        QVERIFY(rtlChip.right() < kCardWidth / 2);
        QCOMPARE(rtlChip.left(), kCardWidth - 1 - ltrChip.right());
        QCOMPARE(chipColour(images[Qt::RightToLeft], rtlChip), QColor(0xFFC107));
        QCOMPARE(chipColour(images[Qt::LeftToRight], ltrChip), QColor(0xFFC107));
        // Where the chip stands in one direction, the other shows no amber.
        QVERIFY(chipColour(images[Qt::RightToLeft], ltrChip) != QColor(0xFFC107));
    }

    // A tap opens the request's page; a double tap and a long press run their actions instead.
    void gesturesRunTheirActions() {
        fixture_->commitOutside({set(kRequestPath, loaded().json().toMap())});
        seed(true, true);
        window_ = showAppRouter(window_, "/orders", 1400);
        QTRY_VERIFY_WITH_TIMEOUT(RoutingService::currentPage() == PageName::orders, 5000);
        RequestCard card(loaded());
        int doubleTaps = 0;
        int longPresses = 0;
        card.onDoubleTap = [&] { ++doubleTaps; };
        card.onLongPress = [&] { ++longPresses; };
        card.resize(800, RequestCardPainter::kRowHeight);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        const QPoint middle = card.rect().center();

        QTest::mouseDClick(&card, Qt::LeftButton, {}, middle);
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QCOMPARE(doubleTaps, 1);
        QCOMPARE(currentPath(), QStringLiteral("/orders"));

        QTest::mousePress(&card, Qt::LeftButton, {}, middle);
        QTRY_COMPARE(longPresses, 1);
        QTest::mouseRelease(&card, Qt::LeftButton, {}, middle);
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QCOMPARE(currentPath(), QStringLiteral("/orders"));

        QTest::mouseClick(&card, Qt::LeftButton, {}, middle);
        QTRY_COMPARE_WITH_TIMEOUT(currentPath(), QStringLiteral("/orders/r1"), 5000);
        QCOMPARE(doubleTaps, 1);
        QCOMPARE(longPresses, 1);
        window_.reset();
        RoutingService::reset();
    }
};

QTEST_MAIN(RequestCardTest)
#include "tst_request_card.moc"

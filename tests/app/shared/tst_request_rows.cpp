#include <QDir>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QListView>
#include <QScrollBar>
#include <QStandardPaths>
#include <QToolTip>
#include <QtTest>
#include <memory>

#include "services/image_cache.h"
#include "shared/list/entity_list_model.h"
#include "shared/list/request_card_painter.h"
#include "shared/list/request_card_records.h"
#include "shared/list/request_row_delegate.h"
#include "shared/text/plain_tool_tip.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/image_server.h"
#include "tests/support/temporary_backend.h"
#include "utils/assets.h"
#include "widgets/theme_service.h"

using engine::DateTime;

namespace {

constexpr int kWidth = 520;
constexpr int kRow = RequestCardPainter::kRowHeight;
const DateTime kToday = DateTime::utc(2026, 3, 1, 9);

// A request that carries its client and product, so nothing is read.
ProductRequest requestNumber(int n) {
    ProductRequest made;
    made.id = QStringLiteral("r%1").arg(n);
    made.productId = "p1";
    made.storeId = "s1";
    made.clientId = "c1";
    made.currency = "DZD";
    made.displayName = "Nadia Kaci";
    made.phoneNumber = "+213770123456";
    made.status = RequestStatus::pending;
    made.price = Price{.value = 3000, .quantity = 1};
    made.setQuantity(n + 1);
    made.createdAt = DateTime::utc(2026, 1, 10);
    made.expirationDate = DateTime::utc(2026, 3, 11, 9);
    const Client client{.id = "c1", .storeID = "s1", .firstName = "Nadia", .lastName = "Kaci"};
    const Product product{.id = "p1", .name = "ABC 6 kg", .storeId = "s1", .currency = "DZD"};
    return made.copyWith({.client = client, .prod = std::make_shared<Product>(product)});
}

// A list of request cards on a clock of its own, which the test moves.
struct RequestRows {
    explicit RequestRows(int count, int height, Qt::LayoutDirection direction = Qt::LeftToRight) {
        QList<ProductRequest> requests;
        for (int i = 0; i < count; ++i) requests << requestNumber(i);
        records->clock = [] { return kToday; };
        model.setToolTipText([](const ProductRequest& req) { return QStringLiteral("Row ") + req.id; });
        model.setRows(requests);
        delegate.clockMs = [this] { return now; };
        delegate.isSelected = [this](const ProductRequest& req) { return selected.contains(req.id); };
        page.setLayoutDirection(direction);
        auto* layout = new QHBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(&view);
        delegate.install(&view);
        view.setModel(&model);
        view.setFrameShape(QFrame::NoFrame);
        view.setFocusPolicy(Qt::NoFocus);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        page.resize(kWidth, height);
    }
    bool show() {
        page.show();
        return QTest::qWaitForWindowExposed(&page);
    }
    QRect rowRect(int row) const { return view.visualRect(model.index(row, 0)); }
    // The row as painted at the list's time now.
    QImage row(int row) const {
        return view.viewport()->grab(rowRect(row)).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    void scrollTo(int row) { view.verticalScrollBar()->setValue(row * kRow); }

    qint64 now = 0;
    QSet<QString> selected;
    std::shared_ptr<RequestCardRecords> records = std::make_shared<RequestCardRecords>();
    EntityListModel<ProductRequest> model{nullptr, RequestCardPainter::samePainting};
    RequestRowDelegate delegate{std::make_shared<RequestCardPainter>(records)};
    QWidget page;
    QListView view{&page};
};

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
}

// The colours along the middle of the outline's stroke, clockwise from the
// top edge's start; the rounded corners are left out.
QList<QColor> outlineOf(const QImage& row) {
    const int right = row.width() - 2;
    const int bottom = RequestCardPainter::kCardHeight - 2;
    const int corner = 20;
    QList<QColor> ring;
    for (int x = corner; x <= row.width() - corner; x += 4) ring << row.pixelColor(x, 1);
    for (int y = corner; y <= bottom - corner; y += 4) ring << row.pixelColor(right, y);
    for (int x = row.width() - corner; x >= corner; x -= 4) ring << row.pixelColor(x, bottom);
    for (int y = bottom - corner; y >= corner; y -= 4) ring << row.pixelColor(1, y);
    return ring;
}

int countNear(const QList<QColor>& ring, const QColor& colour) {
    return int(std::count_if(ring.cbegin(), ring.cend(), [&](const QColor& c) { return near(c, colour); }));
}

// How many lines from the top show one colour only: nothing of the card yet.
int emptyLinesOnTop(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0)) return y;
    return image.height();
}

struct PaintRecorder : QObject {
    QList<QRect> rects;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) rects.append(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

}  // namespace

class RequestRowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCursor::setPos(-1000, -1000);
        // The cards draw in the fonts the build copies.
        Assets::setRoot(TAVOK_BUILT_ASSETS);
    }

    // A selected card is outlined half in the primary, half in the secondary
    // colour, split where the clock has turned it: a quarter turn moves the
    // split over a quarter of the outline at each end, half a turn swaps the
    // colours, a whole turn brings it back. An unselected card has no outline.
    void theSelectedBorderTurns_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<double>("changed");
        for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            const char* side = direction == Qt::LeftToRight ? "left to right" : "right to left";
            QTest::addRow("%s, at rest", side) << direction << qint64(0) << 0.0;
            QTest::addRow("%s, a quarter turn", side) << direction << qint64(1250) << 0.5;
            QTest::addRow("%s, half a turn", side) << direction << qint64(2500) << 1.0;
            QTest::addRow("%s, a whole turn", side) << direction << qint64(5000) << 0.0;
            QTest::addRow("%s, a turn and a half", side) << direction << qint64(7500) << 1.0;
        }
    }
    void theSelectedBorderTurns() {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(qint64, ms);
        QFETCH(double, changed);
        const ThemeColors colours = ThemeService::baseTheme().colors;
        RequestRows rows(2, 2 * kRow, direction);
        rows.selected = {QStringLiteral("r1")};
        QVERIFY(rows.show());

        const QList<QColor> unselected = outlineOf(rows.row(0));
        QCOMPARE(countNear(unselected, colours.primary), 0);
        QCOMPARE(countNear(unselected, colours.secondary), 0);

        const QList<QColor> atRest = outlineOf(rows.row(1));
        const int size = int(atRest.size());
        // Half and half, the top edge's start in the primary colour.
        QVERIFY(countNear(atRest, colours.primary) > size * 2 / 5);
        QVERIFY(countNear(atRest, colours.secondary) > size * 2 / 5);
        QVERIFY(near(atRest.first(), colours.primary));

        rows.now = ms;
        const QList<QColor> turned = outlineOf(rows.row(1));
        // Where a round end meets the other colour a pixel may blend the two.
        QVERIFY(countNear(turned, colours.primary) + countNear(turned, colours.secondary) >= size - 2);
        int moved = 0;
        for (int i = 0; i < size; ++i) moved += !near(atRest[i], turned[i]);
        QVERIFY2(std::abs(qreal(moved) / size - changed) < 0.12, qPrintable(QString::number(moved)));
        // The unselected card still has none.
        QCOMPARE(countNear(outlineOf(rows.row(0)), colours.secondary), 0);
    }

    // Frames come only while a selected card shows, and repaint that card alone.
    void theBorderRepaintsOnlyWhileASelectedCardShows() {
        RequestRows rows(12, 3 * kRow);
        QVERIFY(rows.show());
        QTest::qWait(100);
        QVERIFY(!rows.delegate.animating());

        rows.selected = {QStringLiteral("r1")};
        rows.view.viewport()->update();
        QTRY_VERIFY(rows.delegate.animating());
        PaintRecorder recorder;
        rows.view.viewport()->installEventFilter(&recorder);
        QTest::qWait(200);
        rows.view.viewport()->removeEventFilter(&recorder);
        QVERIFY(recorder.rects.size() >= 3);
        for (const QRect& rect : std::as_const(recorder.rects))
            QVERIFY2(rows.rowRect(1).contains(rect), qPrintable(QDebug::toString(rect)));

        // Out of sight, it needs no frames; back in sight, it turns again.
        rows.scrollTo(6);
        QTRY_VERIFY(!rows.delegate.animating());
        rows.scrollTo(0);
        QTRY_VERIFY(rows.delegate.animating());
        rows.page.hide();
        QTRY_VERIFY(!rows.delegate.animating());
    }

    // Each row of a freshly shown list fades in rising from a tenth of its
    // height, row i starting i x 100 ms after the first: the eleventh starts
    // one second after the first.
    void theRowsEnterOneAfterAnother_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the first at once") << 0 << qint64(0) << "nothing";
        QTest::newRow("the first rising") << 0 << qint64(100) << "rising";
        QTest::newRow("the first in after 400 ms") << 0 << qint64(400) << "in";
        QTest::newRow("the second not yet at 99 ms") << 1 << qint64(99) << "nothing";
        QTest::newRow("the second rising") << 1 << qint64(200) << "rising";
        QTest::newRow("the eleventh not yet at 999 ms") << 10 << qint64(999) << "nothing";
        QTest::newRow("the eleventh not yet at 1000 ms") << 10 << qint64(1000) << "nothing";
        QTest::newRow("the eleventh rising") << 10 << qint64(1100) << "rising";
        QTest::newRow("the eleventh in after 1400 ms") << 10 << qint64(1400) << "in";
    }
    void theRowsEnterOneAfterAnother() {
        QFETCH(int, row);
        QFETCH(qint64, ms);
        QFETCH(QString, expected);
        RequestRows rows(12, 3 * kRow);
        rows.now = 50'000;
        QVERIFY(rows.show());
        rows.scrollTo(row);
        const QImage settled = rows.row(row);
        QCOMPARE(emptyLinesOnTop(settled), 0);

        rows.delegate.enterFromNow();
        rows.now += ms;
        const QImage shown = rows.row(row);
        if (expected == "in") {
            QCOMPARE(shown, settled);
        } else if (expected == "nothing") {
            QCOMPARE(emptyLinesOnTop(shown), shown.height());
        } else {
            // Faded and lower than its place, by what is left of a tenth of its height.
            const qint64 since = ms - row * RequestRowDelegate::kEntryStepMs;
            const qreal eased = QEasingCurve(QEasingCurve::OutCirc)
                                    .valueForProgress(qreal(since) / RequestRowDelegate::kEntryMs);
            QCOMPARE(emptyLinesOnTop(shown), qFloor((1 - eased) * kRow / 10));
            QVERIFY(shown != settled);
        }
        // Rows that come in later flash as before, with no entry of their own.
        QCOMPARE(rows.delegate.entryAt(QStringLiteral("r99"), rows.now), 1.0);
    }

    // Frames come while the rows in sight enter, and stop once they are in,
    // though rows further down have not started.
    void theEntryNeedsFramesOnlyForTheRowsInSight() {
        RequestRows rows(12, 3 * kRow);
        QVERIFY(rows.show());
        rows.delegate.enterFromNow();
        QTRY_VERIFY(rows.delegate.animating());
        // The third row, the last in sight, is in at 600 ms.
        rows.now = 650;
        QCOMPARE(rows.delegate.entryAt(QStringLiteral("r10"), rows.now), 0.0);
        QTRY_VERIFY(!rows.delegate.animating());
        const QImage third = rows.row(2);
        rows.now = 50'000;
        QCOMPARE(third, rows.row(2));
    }

    // Over the expiry chip the hint tells the time left; elsewhere on the row
    // its own tooltip shows; both as plain text.
    void theChipHasItsOwnHint_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<bool>("onChip");
        QTest::addColumn<QString>("text");
        const QString hint = QStringLiteral("1 week, 3 days left until expiration");
        QTest::newRow("left to right, on the chip") << Qt::LeftToRight << true << hint;
        QTest::newRow("left to right, elsewhere") << Qt::LeftToRight << false << "Row r1";
        QTest::newRow("right to left, on the chip") << Qt::RightToLeft << true << hint;
        QTest::newRow("right to left, elsewhere") << Qt::RightToLeft << false << "Row r1";
    }
    void theChipHasItsOwnHint() {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(bool, onChip);
        QFETCH(QString, text);
        RequestRows rows(3, 3 * kRow, direction);
        QVERIFY(rows.show());
        const QRect row = rows.rowRect(1);
        const QRect chip = RequestCardPainter::expiryChip(row, rows.model.itemAt(1), direction);
        QVERIFY(row.contains(chip));
        // Elsewhere: the same height, at the other end of the row.
        const QPoint at =
            onChip ? chip.center() : QPoint(row.right() - chip.center().x() + row.left(), chip.center().y());
        QHelpEvent help(QEvent::ToolTip, at, rows.view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(rows.view.viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), PlainToolTip::of(text));
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // A card at rest is kept as a picture, yet its client's and product's
    // pictures still come in once they arrive.
    void theCardsPicturesComeInAtRest() {
        QStandardPaths::setTestModeEnabled(true);
        QDir(ImageCache::defaultFolder()).removeRecursively();
        testing::TemporaryBackend backend;
        testing::AppServicesFixture services;
        testing::ImageServer server(testing::solidPng({64, 64}, Qt::red));

        // Into an empty list: no flash, so the card is at rest from its first paint.
        RequestRows rows(0, kRow);
        ProductRequest req = requestNumber(0);
        Client client = *req.client();
        client.avatar = server.url("/picture.png");
        Product product = *req.prod();
        product.photos = {server.url("/picture.png")};
        rows.model.setRows({req.copyWith({.client = client, .prod = std::make_shared<Product>(product)})});
        QVERIFY(rows.show());
        const auto redPixels = [&] {
            const QImage shown = rows.row(0);
            int count = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) count += QColor(shown.pixel(x, y)) == QColor(Qt::red);
            return count;
        };
        // Both circles (one picture), but for their round edges.
        QTRY_VERIFY(redPixels() > 2 * 30 * 30);
        QCOMPARE(server.requests("/picture.png"), 1);
    }
};

QTEST_MAIN(RequestRowsTest)
#include "tst_request_rows.moc"

/*
 * Checks that a client drawn as a list row and as a separate tile looks and reacts the same, using
 * real windows. ClientList wires the model, delegate, view and tile together and collects what the
 * list's callbacks report; a test builds one, calls show() to wait for exposure, and then grabs
 * pixels or sends events. Mouse events for the list go to its viewport, since row rectangles are
 * in viewport coordinates, while the tile receives its own directly. The pointer position and the
 * tooltip belong to the whole process, so the tests that change them reset them before they end.
 */
#include <QContextMenuEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QListView>
#include <QStandardPaths>
#include <QToolTip>
#include <QtTest>
#include <memory>

#include "services/image_cache.h"
#include "shared/list/client_row_painter.h"
#include "shared/list/entity_list_model.h"
#include "shared/list/painted_tile.h"
#include "shared/list/painter_row_delegate.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/image_server.h"
#include "tests/support/temporary_backend.h"

namespace {

// The view and the tile share this fixed width, so that a grabbed row and a grabbed tile have the
// same size and can be compared pixel by pixel.
constexpr int kWidth = 420;

// An empty addressLine leaves the address unset instead of storing an empty one, so the samples
// cover clients with and without an address.
Client client(const QString& id, const QString& firstName, const QString& lastName, const QString& phone,
              const QString& addressLine = {}) {
    Client made{.id = id, .firstName = firstName, .lastName = lastName, .phoneNumber = phone};
    if (!addressLine.isEmpty()) {
        made.address = Address::empty();
        made.address->place_id = 7;
        made.address->firstLine = addressLine;
    }
    return made;
}

// The order matters, because tests refer to these clients by row number: 0 has an address, 1 has
// markup for a name and no last name, 2 is written in Arabic, and 3 has a name too long for the
// row.
QList<Client> sampleClients() {
    return {
        client("c1", "Nadia", "Kaci", "+213770123456", "12 rue Didouche Mourad, Alger"),
        client("c2", "<b>x</b>", "", "+213550234567"),
        client("c3", "ياسين", "بن علي", "+213661345678", "حي السلام، وهران"),
        client("c4", "Lina", "Amrani-Belkacem de la Tour d'Auvergne et du Grand Sud", "+213790567890"),
    };
}

// A page with a list of clients and, beside it, the tile of one of them.
struct ClientList {
    // The view and the tile are already children of the page when this body runs, so the direction
    // set on the page reaches both. The callbacks capture this, so the struct has to stay where it
    // was built.
    explicit ClientList(Qt::LayoutDirection direction = Qt::LeftToRight) {
        page.setLayoutDirection(direction);
        auto* layout = new QHBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        model.setToolTipText(ClientRowPainter::toolTipText);
        model.setRows(sampleClients());
        delegate.install(&view);
        view.setModel(&model);
        // Without a frame the viewport is as wide as the view, which lets a row be exactly as wide
        // as the tile.
        view.setFrameShape(QFrame::NoFrame);
        view.setFixedWidth(kWidth);
        view.setFocusPolicy(Qt::NoFocus);
        delegate.onActivated = [this](int row) { activated << row; };
        delegate.onContextMenu = [this](int row, const QPoint& at) { menus << std::pair(row, at); };
        layout->addWidget(&view);
        layout->addWidget(&tile, 0, Qt::AlignTop);
        tile.setFixedWidth(kWidth);
        page.resize(2 * kWidth, 400);
    }
    // False means that the window was not exposed in time; grabbing or clicking before exposure
    // would work on a layout that may not be final.
    bool show() {
        page.show();
        return QTest::qWaitForWindowExposed(&page);
    }
    // In viewport coordinates, so the result suits grabs of the viewport and mouse events sent to
    // it, but not positions in the page.
    QRect rowRect(int row) const { return view.visualRect(model.index(row, 0)); }
    QPoint rowCentre(int row) const { return rowRect(row).center(); }

    // The declaration order is also the lifetime order. The painter comes first because the
    // delegate and the tile are built from it. The page comes before the view and the tile, so
    // these are destroyed first and leave their parent; were the page destroyed first, it would
    // delete children that are members and not heap objects.
    std::shared_ptr<const ItemPainter<Client>> painter = std::make_shared<ClientRowPainter>();
    EntityListModel<Client> model{nullptr, ClientRowPainter::samePainting};
    PainterRowDelegate<Client> delegate{painter, ClientRowPainter::kRowHeight};
    QWidget page;
    QListView view{&page};
    // Starts out with the first sample client; a test that needs another row gives the tile a new
    // painter.
    PaintedTile tile{tilePainterOf(painter, sampleClients().first()), &page};
    QList<int> activated;
    QList<std::pair<int, QPoint>> menus;
};

// Where two pictures of one size differ; empty where they are the same.
QRect differenceOf(const QImage& a, const QImage& b) {
    // Starts null and grows to the box around the differing pixels: differences at (3, 5) and (10,
    // 2) give a rectangle of 8 by 4 at (3, 2). Both images must have the same size, which the
    // caller checks first, because the loops follow the size of the first one.
    QRect differing;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) differing |= QRect(x, y, 1, 1);
    return differing;
}

}  // namespace

class PaintedRowsTest : public QObject {
    Q_OBJECT

private slots:
    // The pointer away from the windows: no row starts out hovered.
    void initTestCase() { QCursor::setPos(-1000, -1000); }

    // The tile and the list row are one drawing.
    void theTileAndTheRowPaintTheSamePixels_data() {
        // Each case runs in one direction with one sample row. The hovered cases repeat rows 0 and
        // 2, so that a mismatch in the hover drawing alone can be told from one in the plain
        // drawing.
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("hovered");
        QTest::newRow("left to right, with an address") << Qt::LeftToRight << 0 << false;
        QTest::newRow("left to right, name cut short") << Qt::LeftToRight << 3 << false;
        QTest::newRow("left to right, hovered") << Qt::LeftToRight << 0 << true;
        QTest::newRow("right to left, Arabic name") << Qt::RightToLeft << 2 << false;
        QTest::newRow("right to left, markup in the name") << Qt::RightToLeft << 1 << false;
        QTest::newRow("right to left, hovered") << Qt::RightToLeft << 2 << true;
    }
    void theTileAndTheRowPaintTheSamePixels() {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, row);
        QFETCH(bool, hovered);
        ClientList list(direction);
        // The tile gets the client from the model, not from a second sample list, so both drawings
        // start from the same data.
        list.tile.setPainter(tilePainterOf(list.painter, list.model.itemAt(row)));
        QVERIFY(list.show());
        // Showing the window may give the tile the keyboard focus, and this comparison is about
        // drawing without it.
        list.tile.clearFocus();
        QCOMPARE(list.view.layoutDirection(), direction);
        QCOMPARE(list.tile.size(), QSize(kWidth, ClientRowPainter::kRowHeight));
        // Compared before any pixels, so that a layout difference is reported as a size and not as
        // a large differing area.
        QCOMPARE(list.rowRect(row).size(), list.tile.size());

        // Moves the real cursor and also sends a move event, then waits until Qt counts the widget
        // as under the mouse. In the cases without hover it does nothing, and the cursor stays at
        // the far position set by initTestCase.
        const auto pointAt = [&](QWidget* widget, const QPoint& at) {
            if (!hovered) return;
            QCursor::setPos(widget->mapToGlobal(at));
            QTest::mouseMove(widget, at);
            QTRY_VERIFY(widget->underMouse());
        };
        pointAt(list.view.viewport(), list.rowCentre(row));
        // The row has to be grabbed before the pointer moves on to the tile, since only one of the
        // two can be hovered at a time. Both pictures are converted to one format so that pixel
        // values compare like for like.
        const QImage fromList =
            list.view.viewport()->grab(list.rowRect(row)).toImage().convertToFormat(QImage::Format_ARGB32);
        pointAt(&list.tile, list.tile.rect().center());
        const QImage alone = list.tile.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QCursor::setPos(-1000, -1000);
        // If neither drawing had picked up the hover, the pictures would still match, so the state
        // itself is checked too.
        QCOMPARE(list.tile.state().hovered, hovered);
        QCOMPARE(fromList.size(), alone.size());
        const QRect differing = differenceOf(fromList, alone);
        QVERIFY2(differing.isEmpty(), qPrintable(QDebug::toString(differing)));
        // And both show the client, not only a background.
        QSet<QRgb> colours;
        // A blank card drawn by both would also compare equal. The blended edges of text bring in
        // many shades, which is what the count of distinct colours relies on.
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x) colours.insert(alone.pixel(x, y));
        QVERIFY(colours.size() > 20);
    }

    // The mirror image: the avatar sits at the start side of the row.
    void rightToLeftMirrorsTheRow() {
        ClientList leftToRight;
        ClientList rightToLeft(Qt::RightToLeft);
        QVERIFY(leftToRight.show());
        QVERIFY(rightToLeft.show());
        const QImage ltr = leftToRight.tile.grab().toImage();
        const QImage rtl = rightToLeft.tile.grab().toImage();
        // One pixel near the start edge stands for the avatar. With a width of 420, x = 4 mirrors
        // to 420 - 1 - 4 = 415.
        const QPoint avatar(4, ClientRowPainter::kCardHeight / 2);
        const QPoint mirrored(kWidth - 1 - avatar.x(), avatar.y());
        QCOMPARE(ltr.pixel(avatar), rtl.pixel(mirrored));
        // Without this check a row of one flat colour would pass the comparison above.
        QVERIFY(ltr.pixel(avatar) != ltr.pixel(mirrored));
    }

    // A row paints its avatar once the picture has come: the list asks for
    // it while painting and is repainted when it arrives, asking only once.
    void anAvatarComesInItsRow() {
        // Test mode is switched on before the folder is asked for, so that a path taken from
        // QStandardPaths is the test location and not the user's own. The folder is emptied
        // because a picture kept from an earlier run could be shown without the one request
        // counted below.
        QStandardPaths::setTestModeEnabled(true);
        QDir(ImageCache::defaultFolder()).removeRecursively();
        testing::TemporaryBackend backend;
        testing::AppServicesFixture services;
        testing::ImageServer server(testing::solidPng({64, 64}, Qt::red));

        // Declared after the backend, the services and the server, so the widgets are destroyed
        // while those still exist.
        ClientList list;
        QList<Client> clients = sampleClients();
        clients[0].avatar = server.url("/picture.png");
        clients[1].avatar = server.url("/missing.png");
        // The addresses are in the model before the first show, so the first paint already meets
        // them.
        list.model.setRows(clients);
        QVERIFY(list.show());
        // How many pixels of the row's avatar are of the colour.
        const auto avatarPixels = [&](int row, const QColor& colour) {
            const QRect box(list.rowRect(row).topLeft(),
                            QSize(ClientRowPainter::kCardHeight, ClientRowPainter::kCardHeight));
            // Each call paints the box anew through grab(), so polling this function also tries
            // out repeated painting while the picture is on its way. Only exact matches count;
            // blended edge pixels are left out.
            const QImage shown = list.view.viewport()->grab(box).toImage();
            int count = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) count += QColor(shown.pixel(x, y)) == colour;
            return count;
        };
        // Covering the box but for its rounded corners.
        QTRY_VERIFY(avatarPixels(0, Qt::red) > 70 * 70);
        // The broken picture, in grey, in place of the handshake.
        QTRY_VERIFY(avatarPixels(1, MaterialColors::grey) > 20);
        // One more paint after both pictures have settled: neither the loaded nor the missing one
        // may have been requested a second time, although the polling above painted their rows
        // repeatedly.
        list.view.viewport()->repaint();
        QCOMPARE(server.requests("/picture.png"), 1);
        QCOMPARE(server.requests("/missing.png"), 1);
    }

    void clicksActivateTheRowUnderThePointer() {
        ClientList list;
        QVERIFY(list.show());
        QTest::mouseClick(list.view.viewport(), Qt::LeftButton, {}, list.rowCentre(1));
        QTest::mouseClick(list.view.viewport(), Qt::LeftButton, {}, list.rowCentre(3));
        // Pressed on one row and let go on another: neither.
        QTest::mousePress(list.view.viewport(), Qt::LeftButton, {}, list.rowCentre(0));
        // The release lands on row 2 while the press was on row 0, so a list that looked at the
        // release alone would add a 2 here.
        QTest::mouseRelease(list.view.viewport(), Qt::LeftButton, {}, list.rowCentre(2));
        // A right click is no activation.
        QTest::mouseClick(list.view.viewport(), Qt::RightButton, {}, list.rowCentre(2));
        QCOMPARE(list.activated, QList<int>({1, 3}));

        // Enter on the current row.
        list.view.setCurrentIndex(list.model.index(2, 0));
        // Sent to the view and not to its viewport, as keys are. The view refuses focus, but QTest
        // delivers the key to the widget it is given. The row comes from the current index, so no
        // pointer position is involved.
        QTest::keyClick(&list.view, Qt::Key_Return);
        QCOMPARE(list.activated, QList<int>({1, 3, 2}));

        int tileClicks = 0;
        list.tile.onActivated = [&] { ++tileClicks; };
        QTest::mouseClick(&list.tile, Qt::LeftButton, {}, QPoint(30, 30));
        QTest::mouseClick(&list.tile, Qt::RightButton, {}, QPoint(30, 30));
        // The right click must leave the count as it was, as in the list.
        QCOMPARE(tileClicks, 1);
    }

    void theContextMenuNamesItsRow() {
        ClientList list;
        QVERIFY(list.show());
        QWidget* viewport = list.view.viewport();
        const QPoint at = list.rowCentre(3);
        // No row is current yet, so the 3 expected below can only come from the position of the
        // event.
        QContextMenuEvent byMouse(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &byMouse);
        // Row 1 is made current while the key event carries the viewport's origin, which lies in
        // row 0. A handler that looked up the row by position would report 0 and not 1.
        list.view.setCurrentIndex(list.model.index(1, 0));
        QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(), viewport->mapToGlobal(QPoint()));
        QApplication::sendEvent(&list.view, &byKey);

        QCOMPARE(list.menus.size(), 2);
        QCOMPARE(list.menus[0], std::pair(3, viewport->mapToGlobal(at)));
        QCOMPARE(list.menus[1].first, 1);
        // The menu opened by key must appear at the current row, wherever in it, so only
        // containment is checked.
        QVERIFY(list.rowRect(1).contains(viewport->mapFromGlobal(list.menus[1].second)));

        // Left empty until the callback runs, so a callback that never came cannot be mistaken for
        // a real point.
        std::optional<QPoint> tileMenu;
        list.tile.onContextMenu = [&](const QPoint& global) { tileMenu = global; };
        QContextMenuEvent onTile(QContextMenuEvent::Mouse, QPoint(10, 10),
                                 list.tile.mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(&list.tile, &onTile);
        QCOMPARE(tileMenu, list.tile.mapToGlobal(QPoint(10, 10)));
    }

    // A name typed as markup shows as typed, in the row's and the tile's tooltip.
    void tooltipsArePlainText() {
        ClientList list;
        list.tile.setToolTipText(ClientRowPainter::toolTipText(list.model.itemAt(1)));
        QVERIFY(list.show());
        // Sends the help event that Qt would send after the hover delay. It returns an empty
        // string if no tooltip appeared, which then fails the first check in the loop.
        const auto shown = [](QWidget* widget, const QPoint& at) {
            QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
            QApplication::sendEvent(widget, &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // Both texts are collected before the loop starts, the list's first, because the second
        // tooltip replaces the first in the one that the application shares.
        for (const QString& text :
             {shown(list.view.viewport(), list.rowCentre(1)), shown(&list.tile, {20, 20})}) {
            // The name must arrive escaped, since Qt would otherwise treat the tooltip as rich
            // text and show a bold x.
            QVERIFY2(text.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("<b>x")), qPrintable(text));
            // The stored +213550234567 is shown in national form: +213 becomes 0, and the digits
            // are grouped as 0550 23 45 67.
            QVERIFY(text.contains(QStringLiteral("0550 23 45 67")));
        }
        QToolTip::hideText();
    }

    // A row that comes in flashes; only its own rect is repainted meanwhile,
    // and the repaints stop with the flash.
    void aNewRowFlashesAlone() {
        ClientList list;
        QVERIFY(list.show());
        // Waits out any animation from the first filling, so that the one seen later belongs to
        // the inserted row.
        QTRY_VERIFY(!list.delegate.animating());
        QList<Client> clients = sampleClients();
        // Inserting at 1 shifts the later clients down by one. They are the same clients at new
        // positions and must not count as added.
        clients.insert(1, client("c9", "Karim", "Benali", "+213550000000"));
        list.model.setRows(clients);
        QTRY_VERIFY(list.delegate.animating());

        QList<QRect> painted;
        // Returns false for every event, so the viewport still paints; the filter only notes the
        // area.
        struct PaintRecorder : QObject {
            QList<QRect>* rects;
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Paint) rects->append(static_cast<QPaintEvent*>(event)->rect());
                return false;
            }
        } recorder;
        // The pointer has no initial value, so it has to be set before the filter is installed.
        recorder.rects = &painted;
        // Recording starts once the flash is running, because a repaint of the whole viewport in
        // the list would fail the containment check below.
        list.view.viewport()->installEventFilter(&recorder);
        QStyleOptionViewItem option;
        option.initFrom(list.view.viewport());
        QCOMPARE(list.delegate.stateOf(option, list.model.index(1, 0)).flash, TileState::Flash::added);
        QCOMPARE(list.delegate.stateOf(option, list.model.index(0, 0)).flash, TileState::Flash::none);
        // Two seconds, tighter than the usual five of QTRY_VERIFY, so a flash that never ends
        // fails sooner.
        QTRY_VERIFY_WITH_TIMEOUT(!list.delegate.animating(), 2000);
        list.view.viewport()->removeEventFilter(&recorder);

        // At least two paints show that the flash was drawn in steps; with an empty list the loop
        // below would prove nothing.
        QVERIFY(painted.size() >= 2);
        for (const QRect& rect : std::as_const(painted))
            QVERIFY2(list.rowRect(1).contains(rect), qPrintable(QDebug::toString(rect)));
        QCOMPARE(list.delegate.stateOf(option, list.model.index(1, 0)).flash, TileState::Flash::none);
    }
};

QTEST_MAIN(PaintedRowsTest)
#include "tst_painted_rows.moc"

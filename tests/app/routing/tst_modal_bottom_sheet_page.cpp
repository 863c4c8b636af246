/*
 * Tests the bottom sheet's size, its closing by barrier, by Escape and by dragging, and its return
 * to place after a drag that was too small. Each test builds its own page stack, puts the sheet
 * over a plain settings page and reads geometry or the stack's list of close requests. Drags are
 * made of synthetic mouse events with invented timestamps, so their speed is exact and does not
 * depend on how fast the test runs.
 */
#include <QMouseEvent>
#include <QtTest>

#include "page_stack.h"
#include "routing/page_forms/modal_barrier.h"
#include "routing/page_forms/modal_bottom_sheet_page.h"

namespace {

// The hint is the size the content asks for. The sheet takes its height from it up to a limit,
// while the hint's width has no effect in the rows below.
RoutePagePtr sheetPage(QSize hint) {
    return std::make_shared<ModalBottomSheetPage>(
        pageState(QStringLiteral("lang"), QStringLiteral("/settings/changeLang")), hintedContent(hint));
}

// Sends a mouse event to the sheet's content at a point of the view, at the given time.
void sendMouse(ModalBottomSheetPageRoute* sheet, QEvent::Type type, QPoint inView, quint64 time) {
    QWidget* content = sheet->content();
    // Mapped anew for each event, because the content moves with the drag while the points are
    // given in the resting view.
    const QPoint local = content->mapFrom(sheet->view(), inView);
    // Qt reports the buttons still held after the event, so a release has none, and a move names
    // no button as its cause.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, content->mapToGlobal(local), button, buttons, Qt::NoModifier);
    event.setTimestamp(time);
    QApplication::sendEvent(content, &event);
}

}  // namespace

class ModalBottomSheetPageTest : public QObject {
    Q_OBJECT

private slots:
    // The expected rectangle is at most 640 wide, centred, and rests on the bottom edge. In an 800
    // by 800 stack, x is (800 - 640) / 2 = 80, and content 200 high starts at 800 - 200 = 600. The
    // height limit there is 800 * 9 / 16 = 450.
    void theSheetStaysWithinItsBounds_data() {
        QTest::addColumn<QSize>("stack");
        QTest::addColumn<QSize>("hint");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("short content") << QSize(800, 800) << QSize(300, 200) << QRect(80, 600, 640, 200);
        QTest::newRow("tall content: 9/16 of the height")
            << QSize(800, 800) << QSize(300, 2000) << QRect(80, 350, 640, 450);
        QTest::newRow("exactly 9/16") << QSize(800, 800) << QSize(300, 450) << QRect(80, 350, 640, 450);
        // 600 * 9 / 16 is 337.5, which is cut to 337, so the top lies at 600 - 337 = 263.
        QTest::newRow("narrow stack: its whole width")
            << QSize(500, 600) << QSize(300, 1000) << QRect(0, 263, 500, 337);
        QTest::newRow("wide stack: 640 wide, centred")
            << QSize(1400, 800) << QSize(300, 100) << QRect(380, 700, 640, 100);
    }
    void theSheetStaysWithinItsBounds() {
        QFETCH(QSize, stack);
        QFETCH(QSize, hint);
        QFETCH(QRect, expected);
        PageStack pages(stack);
        pages.push(plainPage(QStringLiteral("settings")));
        auto* sheet = pages.push<ModalBottomSheetPageRoute>(sheetPage(hint), true);
        QCOMPARE(sheet->navigator().size(), stack);
        QCOMPARE(sheet->content()->geometry(), expected);
    }

    void theSheetFollowsATallerStack() {
        PageStack pages({800, 400});
        pages.push(plainPage(QStringLiteral("settings")));
        auto* sheet = pages.push<ModalBottomSheetPageRoute>(sheetPage({300, 2000}), true);
        // The limit is 400 * 9 / 16 = 225 here and grows to 450 after the resize, which is polled
        // for because layout may follow later.
        QCOMPARE(sheet->content()->geometry(), QRect(80, 175, 640, 225));
        pages.window.resize(800, 800);
        QTRY_COMPARE(sheet->content()->geometry(), QRect(80, 350, 640, 450));
    }

    void barrierAndEscapeClose() {
        PageStack pages;
        PageRoute* settings = pages.push(plainPage(QStringLiteral("settings")));
        auto* sheet = pages.push<ModalBottomSheetPageRoute>(sheetPage({300, 200}), true);
        QCOMPARE(sheet->barrier()->accessibleName(), QStringLiteral("/changeLang"));
        QCOMPARE(sheet->barrier()->color(), QColor(0, 0, 0, 138));
        // The page beneath stays visible through the half-transparent barrier; a full page would
        // be free to hide it.
        QVERIFY(settings->view()->isVisible());

        // Becomes null when the route is deleted, so the test can watch the sheet go even after
        // the plain pointer is reused.
        QPointer<PageRoute> first(sheet);
        QTest::mouseClick(sheet->barrier(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(pages.closeRequests.size(), 1u);
        QCOMPARE(pages.closeRequests[0].first, first);
        QVERIFY(PageStack::waitUntilGone(first));

        // A new sheet is needed for the second way out. The list of requests is not cleared, so
        // the count goes on from 1 to 2.
        sheet = pages.push<ModalBottomSheetPageRoute>(sheetPage({300, 200}), true);
        QTest::keyClick(sheet->content(), Qt::Key_Escape);
        QCOMPARE(pages.closeRequests.size(), 2u);
        QCOMPARE(pages.closeRequests[1].first, sheet);
        // On its way out it is not asked to close again.
        QVERIFY(sheet->animating());
        QTest::keyClick(sheet->content(), Qt::Key_Escape);
        QCOMPARE(pages.closeRequests.size(), 2u);
    }

    // Either distance or speed can close the sheet. 250 in a second passes half of 400; 60 in 30
    // ms falls well short of it but moves at 2 pixels per millisecond, against 0.1 for the slow
    // short drag.
    void aDownwardDragCloses_data() {
        QTest::addColumn<int>("distance");
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<bool>("closes");
        // The sheet is 400 high.
        QTest::newRow("slow, over half its height") << 250 << 1000 << true;
        QTest::newRow("slow, a little") << 100 << 1000 << false;
        QTest::newRow("quick flick") << 60 << 30 << true;
        QTest::newRow("slow, upwards") << -100 << 1000 << false;
    }
    void aDownwardDragCloses() {
        QFETCH(int, distance);
        QFETCH(int, milliseconds);
        QFETCH(bool, closes);
        PageStack pages({800, 800});
        pages.push(plainPage(QStringLiteral("settings")));
        auto* sheet = pages.push<ModalBottomSheetPageRoute>(sheetPage({300, 400}), true);
        QPointer<PageRoute> route(sheet);

        // The sheet rests with its top at 800 - 400 = 400, so the press lands 100 below that edge.
        const QPoint start(400, 500);
        quint64 time = 100000;
        sendMouse(sheet, QEvent::MouseButtonPress, start, time);
        constexpr int kSteps = 10;
        for (int step = 1; step <= kSteps; ++step) {
            time += static_cast<quint64>(milliseconds / kSteps);
            // Multiplying before dividing keeps small steps: 60 * 1 / 10 is 6, and the tenth step
            // reaches the full distance exactly.
            sendMouse(sheet, QEvent::MouseMove, start + QPoint(0, distance * step / kSteps), time);
        }
        // It follows the pointer down, never above its place.
        QCOMPARE(sheet->content()->y(), 400 + std::max(0, distance));
        sendMouse(sheet, QEvent::MouseButtonRelease, start + QPoint(0, distance), time);

        // The request is made while the release is being handled, so no wait is needed before
        // counting.
        QCOMPARE(pages.closeRequests.size(), closes ? 1u : 0u);
        if (closes) {
            QVERIFY(PageStack::waitUntilGone(route));
            return;
        }
        // The spy is attached before the animation is checked, with no event processing in
        // between, so the end of the transition cannot slip past unnoticed.
        QSignalSpy finished(sheet, &PageRoute::transitionFinished);
        if (sheet->animating()) QVERIFY(finished.wait(5000));
        // A drag that did not close has to leave the sheet fully open and back in its original
        // place.
        QCOMPARE(sheet->progress(), 1.0);
        QCOMPARE(sheet->content()->geometry(), QRect(80, 400, 640, 400));
    }
};

QTEST_MAIN(ModalBottomSheetPageTest)
#include "tst_modal_bottom_sheet_page.moc"

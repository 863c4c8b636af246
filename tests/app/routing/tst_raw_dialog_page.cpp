/*
 * Pushes a dialog page over a plain page and checks the route's barrier, layout and opening and
 * closing animation. The route tests act on the barrier, the field or the window and then read the
 * close requests the page stack has recorded. A closing dialog stays alive while it animates out,
 * so the tests that count requests act on it once more in that state. The last test needs no
 * route: it gives DialogTransition::at a progress and a direction and compares scale, slide and
 * the drawn rectangle with reference curves.
 */
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include "page_stack.h"
#include "reference_cubic.h"
#include "routing/page_forms/dialog_transition.h"
#include "routing/page_forms/modal_barrier.h"
#include "routing/page_forms/raw_dialog_page.h"

namespace {

// The default hint is what puts the content at (300, 250) in the transition test.
RoutePagePtr dialogPage(QSize hint = {200, 100}) {
    return std::make_shared<RawDialogPage>(
        pageState(QStringLiteral("preview"), QStringLiteral("/certPdfPreview")), hintedContent(hint));
}

// A dialog holding a text field, which leaves Escape to its parents.
RoutePagePtr dialogWithField() {
    return std::make_shared<RawDialogPage>(
        pageState(QStringLiteral("picker"), QStringLiteral("/addressPicker")), [] {
            // The content is made without a parent and handed over by the return.
            auto* content = new QWidget;
            auto* layout = new QVBoxLayout(content);
            auto* field = new QLineEdit;
            field->setObjectName(QStringLiteral("field"));
            // Adding the field to the installed layout also makes it a child of the content, which
            // then owns it and lets findChild reach it.
            layout->addWidget(field);
            return content;
        });
}

// Counts the times a widget is resized.
class ResizeCounter : public QObject {
public:
    int count = 0;
    // Returning false lets the event go on to the watched widget, so counting does not disturb its
    // layout.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) ++count;
        return false;
    }
};

}  // namespace

// Each test that shows a route builds its own PageStack, so recorded close requests start empty
// and no route is carried over.
class RawDialogPageTest : public QObject {
    Q_OBJECT

private slots:
    void aTapOnTheBarrierClosesTheDialogOnly() {
        PageStack stack;
        PageRoute* home = stack.push(plainPage(QStringLiteral("home")));
        // The plain page has no barrier: clicks and Escape on it close nothing.
        QTest::mouseClick(home->view(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(home->view(), Qt::Key_Escape);
        QVERIFY(stack.closeRequests.empty());

        auto* dialog = stack.push<RawDialogPageRoute>(dialogPage(), true);
        QVERIFY(dialog);
        // The barrier is named after the second argument of pageState, not after "preview".
        QCOMPARE(dialog->barrier()->accessibleName(), QStringLiteral("/certPdfPreview"));
        // An alpha of 128 out of 255 is black at about half strength.
        QCOMPARE(dialog->barrier()->color(), QColor(0, 0, 0, 128));
        // The page beneath shows through.
        QVERIFY(home->view()->isVisible());

        // A click on the dialog itself is no click on the barrier.
        QTest::mouseClick(dialog->content(), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(stack.closeRequests.empty());

        // The route is deleted once it has left, so a guarded pointer is needed to wait for that
        // without touching freed memory.
        QPointer<PageRoute> closing(dialog);
        QTest::mouseClick(dialog->barrier(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(stack.closeRequests.size(), 1u);
        QCOMPARE(stack.closeRequests[0].first, closing);
        // A dismissal carries no result, so the value beside the route is invalid.
        QVERIFY(!stack.closeRequests[0].second.isValid());
        // On its way out it is not asked to close again (that would close the page beneath).
        QVERIFY(dialog->animating());
        QTest::mouseClick(dialog->barrier(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(stack.closeRequests.size(), 1u);
        QVERIFY(PageStack::waitUntilGone(closing));
        QCOMPARE(stack.navigator->top(), home);
    }

    void escapeClosesTheDialog() {
        PageStack stack;
        stack.push(plainPage(QStringLiteral("home")));
        auto* dialog = stack.push<RawDialogPageRoute>(dialogWithField(), true);
        QCOMPARE(dialog->barrier()->accessibleName(), QStringLiteral("/addressPicker"));
        auto* field = dialog->content()->findChild<QLineEdit*>(QStringLiteral("field"));
        // Ordinary keys stay with the field and must not reach the handling that closes the
        // dialog.
        QTest::keyClicks(field, QStringLiteral("abc"));
        QCOMPARE(field->text(), QStringLiteral("abc"));
        QVERIFY(stack.closeRequests.empty());
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(stack.closeRequests.size(), 1u);
        QVERIFY(dialog->animating());
        // The field still exists while the dialog animates out, so a second Escape can reach it
        // and must add no request.
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(stack.closeRequests.size(), 1u);
    }

    void contentStandsCentredAtItsSize_data() {
        QTest::addColumn<QSize>("hint");
        QTest::addColumn<QRect>("expected");
        // In a stack of 800 by 600 the left edge is (800 - 200) / 2 = 300 and the top is (600 -
        // 100) / 2 = 250.
        QTest::newRow("fits") << QSize(200, 100) << QRect(300, 250, 200, 100);
        // A hint larger than the stack is cut to the stack's size on that axis, so the width
        // becomes 800 and the left edge 0, while the other axis is still centred.
        QTest::newRow("wider than the stack") << QSize(1000, 100) << QRect(0, 250, 800, 100);
        QTest::newRow("taller than the stack") << QSize(100, 900) << QRect(350, 0, 100, 600);
    }
    void contentStandsCentredAtItsSize() {
        QFETCH(QSize, hint);
        QFETCH(QRect, expected);
        PageStack stack({800, 600});
        stack.push(plainPage(QStringLiteral("home")));
        auto* dialog = stack.push<RawDialogPageRoute>(dialogPage(hint), true);
        QCOMPARE(dialog->content()->geometry(), expected);
        QVERIFY(dialog->content()->isVisible());
        // It follows the stack's size.
        stack.window.resize(600, 400);
        // Only the centre is compared, as it is the same for all three rows: the oversized ones
        // are cut to the new size too. The macro polls because the new layout may come through the
        // event loop.
        QTRY_COMPARE(dialog->content()->geometry().center(), QRect(0, 0, 600, 400).center());
    }

    void theTransitionMovesAPictureNotTheContent() {
        PageStack stack;
        stack.push(plainPage(QStringLiteral("home")));
        stack.pages.push_back(dialogPage());
        // The pages are set on the navigator directly so that the test gets hold of the route
        // while it is still opening.
        stack.navigator->setPages(stack.pages, true);
        auto* dialog = dynamic_cast<RawDialogPageRoute*>(stack.navigator->top());
        ResizeCounter resizes;
        // Installed after the pages are set, so only later resizes count. An animation that
        // resized the live content frame by frame would show up here.
        dialog->content()->installEventFilter(&resizes);
        QVERIFY(dialog->animating());
        // The live content waits, laid out at its place, until the dialog stands.
        QVERIFY(!dialog->content()->isVisible());
        QCOMPARE(dialog->content()->geometry(), QRect(300, 250, 200, 100));
        // The spy has to exist before the animation ends, or the wait would miss the signal.
        QSignalSpy finished(dialog, &PageRoute::transitionFinished);
        QVERIFY(finished.wait(5000));
        QVERIFY(dialog->content()->isVisible());
        QCOMPARE(dialog->progress(), 1.0);
        QCOMPARE(dialog->barrier()->opacity(), 1.0);
        QCOMPARE(resizes.count, 0);
    }

    // Opening runs t from 0 to 1 and closing runs it back from 1 to 0. The slide follows the curve
    // over the whole range, but the scale stays at 0.5 up to t = 0.8 and grows only in the last
    // fifth. At t = 0.9 the scale curve is therefore read at (0.9 - 0.8) / 0.2 = 0.5.
    void dialogTransition_data() {
        QTest::addColumn<double>("t");
        QTest::addColumn<bool>("opening");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("slide");
        QTest::newRow("opening, start") << 0.0 << true << 0.5 << 1.0;
        QTest::newRow("opening, midway") << 0.5 << true << 0.5 << 1 - referenceEaseOut(0.5);
        // Half size, and already near its place.
        QTest::newRow("opening, 0.8") << 0.8 << true << 0.5 << 1 - referenceEaseOut(0.8);
        QTest::newRow("opening, 0.9")
            << 0.9 << true << 0.5 + 0.5 * referenceEaseOut(0.5) << 1 - referenceEaseOut(0.9);
        QTest::newRow("opening, end") << 1.0 << true << 1.0 << 0.0;
        QTest::newRow("closing, start") << 1.0 << false << 1.0 << 0.0;
        QTest::newRow("closing, 0.9")
            << 0.9 << false << 0.5 + 0.5 * referenceEaseIn(0.5) << 1 - referenceEaseIn(0.9);
        QTest::newRow("closing, 0.8") << 0.8 << false << 0.5 << 1 - referenceEaseIn(0.8);
        QTest::newRow("closing, end") << 0.0 << false << 0.5 << 1.0;
    }
    void dialogTransition() {
        QFETCH(double, t);
        QFETCH(bool, opening);
        QFETCH(double, scale);
        QFETCH(double, slide);
        const auto direction =
            opening ? DialogTransition::Direction::opening : DialogTransition::Direction::closing;
        const DialogTransition state = DialogTransition::at(t, direction);
        QVERIFY2(std::abs(state.scale - scale) < 1e-3, qPrintable(QString::number(state.scale)));
        QVERIFY2(std::abs(state.slide - slide) < 1e-3, qPrintable(QString::number(state.slide)));

        // Scaled about its centre, then slid down by that part of its own height
        // (the curves are close approximations: a tenth of a pixel).
        const QRectF place(300, 250, 200, 100);
        const QRectF drawn = state.transform(place).mapRect(place);
        // The place has its centre at (400, 300) and is 100 high, so a slide of 1 moves it down by
        // 100. For the first row, with scale 0.5 and slide 1, the centre is (400, 400) and the
        // drawn rectangle is (350, 375) with size 100 by 50.
        const QPointF centre(400, 300 + slide * 100);
        const QRectF expected(centre - QPointF(100 * scale, 50 * scale), QSizeF(200 * scale, 100 * scale));
        const auto near = [](double a, double b) { return std::abs(a - b) < 0.1; };
        QVERIFY2(near(drawn.left(), expected.left()) && near(drawn.top(), expected.top()) &&
                     near(drawn.width(), expected.width()) && near(drawn.height(), expected.height()),
                 qPrintable(QStringLiteral("drawn at %1,%2 %3x%4")
                                .arg(drawn.left())
                                .arg(drawn.top())
                                .arg(drawn.width())
                                .arg(drawn.height())));
    }
};

// The test class is declared in a source file, so its generated moc code has to be included after
// it.
QTEST_MAIN(RawDialogPageTest)
#include "tst_raw_dialog_page.moc"

/*
 * Shows the feedback button through the service in a bare host window and checks its place, its
 * pointer area and its reaction to presses. The service finds the window's overlay from the page
 * it is given, puts the button there and remembers it in static state. Each test therefore
 * compares that record with the widgets really present, and cleanup() must hide the button before
 * the host goes.
 */
#include <QSignalSpy>
#include <QtTest>

#include "shared/feedback/feedback_service.h"
#include "shared/feedback/floating_feedback_button.h"
#include "shared/window/app_overlay.h"

// The floating button over the pages: where it stands, and how it comes and goes.
class FloatingFeedbackButtonTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> host_;
    // Both are children of host_ and are destroyed with it.
    AppOverlay* overlay_ = nullptr;
    QWidget* page_ = nullptr;

    QList<FloatingFeedbackButton*> buttons() const {
        // Looks at the widget tree itself, so a button that the service had forgotten but not
        // removed would still be counted.
        return overlay_->findChildren<FloatingFeedbackButton*>();
    }

private slots:
    void init() {
        host_ = std::make_unique<QWidget>();
        host_->resize(1000, 700);
        page_ = new QWidget(host_.get());
        // Created after the page, so as the later sibling it is stacked above it.
        overlay_ = new AppOverlay(host_.get());
        host_->show();
    }

    void cleanup() {
        FeedbackService::hideFloatingButtonOverlay();
        host_.reset();
    }

    void standsFiftyPixelsFromTheEndAndBottomEdges_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QRect>("geometry");
        // The button is 56 pixels square, so its left edge is 1000 - 50 - 56 = 894 and its top 700
        // - 50 - 56 = 594. Right to left, the end edge is the left one and x is simply 50.
        QTest::newRow("left to right") << Qt::LeftToRight << QRect(1000 - 50 - 56, 700 - 50 - 56, 56, 56);
        QTest::newRow("right to left") << Qt::RightToLeft << QRect(50, 700 - 50 - 56, 56, 56);
    }

    void standsFiftyPixelsFromTheEndAndBottomEdges() {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QRect, geometry);
        host_->setLayoutDirection(direction);
        FeedbackService::showFeedbackButton(page_);
        QCOMPARE(buttons().size(), 1);
        QCOMPARE(buttons().first()->geometry(), geometry);
        // Only the button takes the pointer: the page beside it stays usable.
        QVERIFY(overlay_->mask().contains(geometry.center()));
        QVERIFY(!overlay_->mask().contains(QPoint(500, 350)));
        // It follows the window's size.
        host_->resize(800, 600);
        // QRect::bottom() is the last row inside the rectangle: the top is now 494, and 494 + 56 -
        // 1 gives 549.
        QCOMPARE(buttons().first()->geometry().bottom(), 600 - 50 - 1);
    }

    void showingAndHidingKeepTheFlagInStep() {
        QCOMPARE(FeedbackService::buttonShown().value(), std::optional(false));
        FeedbackService::showFeedbackButton(page_);
        QCOMPARE(FeedbackService::buttonShown().value(), std::optional(true));
        QCOMPARE(FeedbackService::buttonEntry(), buttons().first());
        // Shown again: still one button, the one that can be put away.
        FeedbackService::showFeedbackButton(page_);
        QCOMPARE(buttons().size(), 1);
        QCOMPARE(FeedbackService::buttonEntry(), buttons().first());

        FeedbackService::hideFloatingButtonOverlay();
        // Checked without running the event loop, so hiding has to take the button out of the
        // overlay at once.
        QVERIFY(buttons().isEmpty());
        QCOMPARE(FeedbackService::buttonEntry(), nullptr);
        QCOMPARE(FeedbackService::buttonShown().value(), std::optional(false));
        // Hiding with nothing shown does no harm.
        FeedbackService::hideFloatingButtonOverlay();
        QCOMPARE(FeedbackService::buttonShown().value(), std::optional(false));
    }

    void withoutAnOverlayNothingShows() {
        QWidget lone;
        FeedbackService::showFeedbackButton(&lone);
        QCOMPARE(FeedbackService::buttonEntry(), nullptr);
        QCOMPARE(FeedbackService::buttonShown().value(), std::optional(false));
    }

    void aDoublePressPutsItAwayWithoutAReport() {
        FeedbackService::showFeedbackButton(page_);
        FloatingFeedbackButton* button = FeedbackService::buttonEntry();
        QSignalSpy reports(button, &FloatingFeedbackButton::reportRequested);
        QTest::mouseClick(button, Qt::LeftButton);
        // The first click alone would lead to a report, so the button must hold it back until the
        // second press cancels it.
        QTest::mouseDClick(button, Qt::LeftButton);
        QTRY_VERIFY(buttons().isEmpty());
        // The spy keeps its own list of emissions and can be read after the button is gone.
        QCOMPARE(reports.count(), 0);
        QCOMPARE(FeedbackService::buttonShown().value(), std::optional(false));
    }

    void aLongPressPutsItAway() {
        FeedbackService::showFeedbackButton(page_);
        FloatingFeedbackButton* button = FeedbackService::buttonEntry();
        QSignalSpy reports(button, &FloatingFeedbackButton::reportRequested);
        // No release follows: holding the button down is enough to put it away.
        QTest::mousePress(button, Qt::LeftButton);
        QTRY_VERIFY(buttons().isEmpty());
        QCOMPARE(reports.count(), 0);
        QCOMPARE(FeedbackService::buttonShown().value(), std::optional(false));
    }

    void aSinglePressAsksForAReport() {
        FeedbackService::showFeedbackButton(page_);
        FloatingFeedbackButton* button = FeedbackService::buttonEntry();
        QSignalSpy reports(button, &FloatingFeedbackButton::reportRequested);
        QTest::mouseClick(button, Qt::LeftButton);
        // The wait succeeds only for a signal that comes after it starts, so this also shows that
        // the report is not requested during the click itself.
        QVERIFY(reports.wait());
        QCOMPARE(reports.count(), 1);
        QCOMPARE(buttons().size(), 1);
    }
};

QTEST_MAIN(FloatingFeedbackButtonTest)
#include "tst_floating_feedback_button.moc"

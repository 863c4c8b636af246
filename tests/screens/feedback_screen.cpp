/*
 * Shows the feedback layer and its toasts over a real settings page, inside a small frame that
 * imitates the app root. The plain entry only waits for the page's tiles to finish their entrance.
 * The overlay state then opens the layer, draws on it with simulated mouse events and types a
 * message, all from within its check. The toast states raise their toast while the screen is being
 * built and wait for it to fade in. The checks cast the screen to the frame class, so they fit
 * only factories that return that frame.
 */
#include "tests/screens/feedback_screen.h"

#include <QGraphicsOpacityEffect>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTest>

#include "pages/settings/printing_settings_page.h"
#include "pages/settings/printing_tile.h"
#include "shared/feedback/feedback_canvas.h"
#include "shared/feedback/feedback_issue_error.h"
#include "shared/feedback/feedback_overlay.h"
#include "shared/feedback/feedback_service.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "shared/window/app_overlay.h"
#include "tests/support/layout_audit.h"

namespace {

// A page in the app's frame: the overlay with the floating button, the
// toasts and the feedback layer above it, as the app root stacks them.
class FeedbackFrame : public QWidget {
public:
    // Creation order is stacking order: siblings made later lie above earlier ones, so the
    // feedback layer must come last. The button is asked for only when the whole frame stands.
    FeedbackFrame() {
        setObjectName(QStringLiteral("feedback"));
        page_ = new PrintingSettingsPage(QStringLiteral("printing"), this);
        appOverlay_ = new AppOverlay(this);
        toasts_ = new ToastHost(this);
        // The toasts float over the page on purpose.
        toasts_->setProperty(LayoutAudit::kExemptProperty, true);
        feedback_ = new FeedbackOverlay(this);
        FeedbackService::showFeedbackButton(page_);
    }

    QWidget* page() const { return page_; }
    ToastHost* toasts() const { return toasts_; }
    FeedbackOverlay* feedback() const { return feedback_; }
    // Under the open feedback layer, the page and its floating button are
    // only a picture.
    void coverWithFeedback() {
        page_->setProperty(LayoutAudit::kExemptProperty, true);
        appOverlay_->setProperty(LayoutAudit::kExemptProperty, true);
        feedback_->open();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        // No layout manages the frame, so the page gets its size here and would otherwise keep its
        // initial geometry.
        page_->setGeometry(rect());
        QWidget::resizeEvent(event);
    }

private:
    QWidget* page_;
    AppOverlay* appOverlay_;
    ToastHost* toasts_;
    FeedbackOverlay* feedback_;
};

bool pageSettled(QWidget* screen) {
    // The mark's scale counts only on a selected tile; an unselected one is settled as soon as its
    // entrance is complete.
    for (const PrintingTile* tile : screen->findChildren<PrintingTile*>())
        if (tile->entrance() < 1.0 || (tile->look().selected && tile->markScale() < 1.0)) return false;
    return true;
}

// A ring drawn round a part of the page, as a user marks what is wrong.
void drawRing(FeedbackCanvas* canvas) {
    const QRectF picture = canvas->pictureRect();
    // The ring is set in fractions of the picture, so it keeps its place at any window size. A
    // picture of 1000 by 500 at the origin gives the centre (300, 150) and radii of 120 and 40.
    const QPointF centre(picture.left() + picture.width() * 0.3, picture.top() + picture.height() * 0.3);
    const qreal rx = picture.width() * 0.12;
    const qreal ry = picture.height() * 0.08;
    const auto at = [&](int step) {
        // A step is 10 degrees, so 36 steps make a full turn. In the example above, step 0 falls
        // on (420, 150).
        const qreal angle = step * 2 * M_PI / 36;
        return QPointF(centre.x() + rx * std::cos(angle), centre.y() + ry * std::sin(angle)).toPoint();
    };
    QTest::mousePress(canvas, Qt::LeftButton, {}, at(0));
    // Two steps past the full turn, to 380 degrees, make the stroke overlap its start and leave no
    // gap in the ring.
    for (int step = 1; step <= 38; ++step) QTest::mouseMove(canvas, at(step));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, at(38));
}

// Opens the layer once the page has settled, then marks it up.
bool overlayOpen(QWidget* screen) {
    auto* frame = static_cast<FeedbackFrame*>(screen);
    // The page must be at rest before the layer covers it, or its picture could catch tiles
    // halfway in.
    if (!pageSettled(screen)) return false;
    FeedbackOverlay* feedback = frame->feedback();
    if (!feedback->isOpen()) {
        frame->coverWithFeedback();
        drawRing(feedback->canvas());
        feedback->textField()->setPlainText(
            QStringLiteral("The printer list stays empty after I plug it in."));
        // The opening call reports not ready, so the layer is accepted on a later call at the
        // earliest. That call finds it open and neither draws nor types again.
        return false;
    }
    return true;
}

bool toastsIn(QWidget* screen) {
    auto* frame = static_cast<FeedbackFrame*>(screen);
    // Without this test, a screen with no toast yet would pass the loop below, which has nothing
    // to reject.
    if (frame->toasts()->cards().isEmpty()) return false;
    for (const ToastCard* card : frame->toasts()->cards()) {
        // A card without an opacity effect counts as not yet in, the same as one still fading.
        const auto* fade = qobject_cast<const QGraphicsOpacityEffect*>(card->graphicsEffect());
        if (!fade || fade->opacity() < 1.0) return false;
    }
    return pageSettled(screen);
}

// The failed toast gets a ready-made exception, so nothing has to be thrown or sent to show it.
QWidget* frameWithToast(bool sent) {
    auto* frame = new FeedbackFrame;
    if (sent) {
        FeedbackService::showSentToast(
            frame->page(), QStringLiteral("https://github.com/tavok-app/tavok-feedback/issues/42"));
    } else {
        FeedbackService::showFailedToast(frame->page(),
                                         std::make_exception_ptr(std::runtime_error("network unreachable")));
    }
    return frame;
}

}  // namespace

// The entry and the overlay state start from the same bare frame; only their checks set them
// apart.
ScreenEntry feedbackScreen() {
    return {
        QStringLiteral("feedback"),
        [](ScreenFixture&) -> QWidget* { return new FeedbackFrame; },
        pageSettled,
        std::chrono::seconds(5),
        {{QStringLiteral("overlay"), [](ScreenFixture&) -> QWidget* { return new FeedbackFrame; },
          overlayOpen},
         {QStringLiteral("sent"), [](ScreenFixture&) -> QWidget* { return frameWithToast(true); }, toastsIn},
         {QStringLiteral("failed"), [](ScreenFixture&) -> QWidget* { return frameWithToast(false); },
          toastsIn}}};
}
